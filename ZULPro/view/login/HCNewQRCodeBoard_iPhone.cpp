/*
 * Shows the camera reader behind a square window framed by dimmed bands, sweeps a red line down
 * that window and passes the first decoded text to the delegate. The views are built half a second
 * after onCreateViews, so readerView_ and qrLine_ are null until then and methods that can run
 * earlier test for it. Reader and line start from whichever comes later, onDidAppear or the
 * delayed set-up, and both stop in onWillDisappear.
 */
#include "ZULPro/view/login/HCNewQRCodeBoard_iPhone.h"

#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
constexpr std::int64_t kSetUpDelayMillis = 500;
// The same 20 ms as kScanTick, which is in seconds because the animation call takes seconds.
// Change both together, so that one step's animation ends about when the next tick comes.
constexpr std::int64_t kScanTickMillis = 20;
constexpr double kScanTick = 0.02;
// Points per tick: 3 every 20 ms is 150 points a second, so a window 234 points high is crossed in
// about 1.6 seconds.
constexpr CGFloat kLineStep = 3;
constexpr double kWindowShare = 0.625;
const CGSize kCameraPreset{1920, 1080};

std::shared_ptr<UIView> band(CGRect frame)
{
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(UIColor::blackColor());
    view->setAlpha(0.3);
    return view;
}
} // namespace

HCNewQRCodeBoard_iPhone::~HCNewQRCodeBoard_iPhone()
{
    setUpCall_.cancel();
    // readerView() hands out shared pointers, so the reader may outlive the board and must not
    // keep it as its delegate.
    if (readerView_) readerView_->setReaderDelegate({});
}

void HCNewQRCodeBoard_iPhone::onCreateViews()
{
    std::weak_ptr<HCNewQRCodeBoard_iPhone> weak = std::static_pointer_cast<HCNewQRCodeBoard_iPhone>(shared_from_this());
    setUpCall_ = oskit::MainQueue::asyncAfter(kSetUpDelayMillis, [weak] {
        if (auto board = weak.lock()) board->initScanView();
    });
}

// The reader also starts here when the board is already shown: a delegate that rejects a code
// only restarts it, so it must be running whenever the scanner is on screen.
void HCNewQRCodeBoard_iPhone::initScanView()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    const CGFloat height = view()->bounds().size.height;
    const CGFloat side = width * kWindowShare;
    // The window is centred both ways. On a board of 375 by 667 the side is 234.375 and the origin
    // is (70.3125, 216.3125). It has to be set first, because the reader, the side bands and the
    // Cancel button take their places from it.
    scanMaskRect_ = CGRectMake((width - side) * 0.5, (height - side) * 0.5, side, side);
    // The opaque reader goes in first; the bands and the button added after it lie on top.
    initReaderView();
    initTopView();
    initSideBands();
    initCancelButton();
    // In this case onDidAppear has already run and returned early, since there was no reader yet.
    if (isVisible()) {
        readerView_->start();
        startScanTimer();
    }
}

void HCNewQRCodeBoard_iPhone::initReaderView()
{
    const CGRect bounds = view()->bounds();
    readerView_ = std::make_shared<QRCodeReaderView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    readerView_->setBackgroundColor(UIColor::whiteColor());
    readerView_->layer().cornerRadius = 8;
    readerView_->setReaderDelegate(std::static_pointer_cast<HCNewQRCodeBoard_iPhone>(shared_from_this()));
    readerView_->setTorchMode(oskit::device::AVCaptureTorchMode::off);
    readerView_->setSessionPreset(kCameraPreset);
    view()->addSubview(readerView_);

    // The camera's frames are landscape: the window's vertical axis runs along their width.
    const CGSize reader = readerView_->bounds().size;
    const CGRect& mask = scanMaskRect_;
    // The crop is in fractions of the frame, with the axes swapped and the horizontal one
    // reversed. For a 375 by 667 reader, x is 216.3125 / 667 = 0.324, y is 1 - 304.6875 / 375 =
    // 0.1875, the width is 0.351 and the height 0.625.
    readerView_->setScanCrop(CGRectMake(mask.origin.y / reader.height, 1 - (mask.origin.x + mask.size.width) / reader.width,
                                        mask.size.height / reader.height, mask.size.width / reader.width));

    qrLine_ = std::make_shared<UIView>(CGRectMake(mask.origin.x - 10, mask.origin.y, mask.size.width + 20, 1));
    qrLine_->setBackgroundColor(UIColor::redColor());
    readerView_->addSubview(qrLine_);
    qrLineY_ = qrLine_->frame().origin.y;
}

void HCNewQRCodeBoard_iPhone::initTopView()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    const CGFloat height = view()->bounds().size.height;
    // This height equals scanMaskRect_.origin.y, so the top band ends exactly where the side bands
    // begin.
    auto top = band(CGRectMake(0, 0, width, (height - width * kWindowShare) * 0.5));
    auto hint = std::make_shared<UILabel>(CGRectMake(15, 20, width - 30, 50));
    hint->setNumberOfLines(3);
    hint->setTextColor(UIColor::whiteColor());
    hint->setBackgroundColor(UIColor::clearColor());
    hint->setAdjustsFontSizeToFitWidth(true);
    hint->setText(oskit::Localization::localizedString("Align QR Code within frame to scan"));
    top->addSubview(hint);
    view()->addSubview(top);
}

void HCNewQRCodeBoard_iPhone::initSideBands()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    const CGFloat height = view()->bounds().size.height;
    const CGRect& mask = scanMaskRect_;
    // Left, right and bottom bands meet the top one without overlapping; an overlap would show as
    // a darker strip.
    view()->addSubview(band(CGRectMake(0, mask.origin.y, mask.origin.x, mask.size.height)));
    view()->addSubview(band(CGRectMake(width - mask.origin.x, mask.origin.y, mask.origin.x, mask.size.height)));
    view()->addSubview(band(CGRectMake(0, height - mask.origin.y, width, mask.origin.y)));
}

void HCNewQRCodeBoard_iPhone::initCancelButton()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    const CGFloat height = view()->bounds().size.height;
    auto cancel = UIButton::buttonWithType(UIButtonType::system);
    cancel->setAlpha(0.4);
    // As the window is centred, height minus its top is its lower edge; the button sits 10 points
    // below that.
    cancel->setFrame(CGRectMake(20, height - scanMaskRect_.origin.y + 10, width - 40, 40));
    cancel->setTitle_forState(oskit::Localization::localizedString("Cancel"), UIControlStateNormal);
    cancel->titleLabel()->setFont(UIFont::boldSystemFontOfSize(20));
    cancel->addTarget_action_forControlEvents(std::static_pointer_cast<HCNewQRCodeBoard_iPhone>(shared_from_this()),
                                              &HCNewQRCodeBoard_iPhone::dismissOverlayView, UIControlEventTouchUpInside);
    view()->addSubview(cancel);
}

void HCNewQRCodeBoard_iPhone::onDidAppear()
{
    if (!readerView_) return;
    readerView_->start();
    startScanTimer();
}

void HCNewQRCodeBoard_iPhone::onWillDisappear()
{
    if (readerView_) readerView_->stop();
    stopScanTimer();
}

// ---- Scan line ------------------------------------------------------------------------------

void HCNewQRCodeBoard_iPhone::startScanTimer()
{
    // Dropping a running timer first keeps two timers from moving the line at once, as this is
    // called from both start paths and is public.
    stopScanTimer();
    if (!qrLine_) return;
    std::weak_ptr<HCNewQRCodeBoard_iPhone> weak = std::static_pointer_cast<HCNewQRCodeBoard_iPhone>(shared_from_this());
    scanTimer_ = oskit::Timer::scheduled(kScanTickMillis, true, [weak] {
        if (auto board = weak.lock()) board->scanViewAnimate();
    });
    scanViewAnimate();
}

void HCNewQRCodeBoard_iPhone::stopScanTimer()
{
    scanTimer_.reset();
}

// The line steps 3 points down each tick and starts again at the top of the window.
void HCNewQRCodeBoard_iPhone::scanViewAnimate()
{
    std::weak_ptr<HCNewQRCodeBoard_iPhone> weak = std::static_pointer_cast<HCNewQRCodeBoard_iPhone>(shared_from_this());
    // Each step draws the line at qrLineY_ and moves that value on only in the completion, ready
    // for the next tick.
    UIView::animateWithDuration_animations_completion(
        kScanTick,
        [this] {
            CGRect frame = qrLine_->frame();
            frame.origin.y = qrLineY_;
            qrLine_->setFrame(frame);
        },
        [weak](bool) {
            auto board = weak.lock();
            if (!board) return;
            const CGRect& mask = board->scanMaskRect_;
            // With a window from 216.3125 to 450.6875 the limit is 448.6875. A line at 450.3125 is
            // past it, so it goes back to 218.3125 and, after the step below, is next drawn at
            // 221.3125.
            if (board->qrLineY_ > mask.maxY() - 2) board->qrLineY_ = mask.origin.y + 2;
            board->qrLineY_ += kLineStep;
        });
}

// ---- Reading --------------------------------------------------------------------------------

void HCNewQRCodeBoard_iPhone::readerView_didReadSymbols(QRCodeReaderView& readerView,
                                                        const std::vector<std::string>& symbols)
{
    // Only the first symbol counts, and the list must hold at least one.
    qrcode_ = symbols.front();
    // Stopping comes before the delegate is told, because the delegate may restart the reader
    // inside its callback and a later stop would undo that.
    readerView.stop();
    if (auto delegate = delegate_.lock()) delegate->readerBoard_forText(*this, qrcode_);
}

void HCNewQRCodeBoard_iPhone::dismissOverlayView()
{
    if (readerView_) readerView_->stop();
    if (auto* navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
