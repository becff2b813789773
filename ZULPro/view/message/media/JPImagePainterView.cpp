/*
 * Lays out and runs the drawing surface: a picture in a zoomable scroll view, a colour strip
 * hidden at first, and a bar above and below. The brush button shows the strip and turns panning
 * and zooming on, and a second press undoes both. The chosen colour goes straight to the zoom view
 * that holds the strokes. Send and save both wait a moment and flatten picture and strokes with
 * renderedPicture; send then posts the image and tells the delegate, while save writes it to the
 * photo album and shows a tip.
 */
#include "ZULPro/view/message/media/JPImagePainterView.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/view/message/media/ZoomedContentCentre.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITipsView.h"

using namespace oskit::ui;

namespace {

// An entry's position is its item index in the palette, and the first entry is the brush colour at
// start, so reordering changes both.
constexpr std::uint32_t kPalette[] = {0xDD2A1C, 0xFFFFFF, 0xEFCF05, 0x1BA61A, 0x154BE5, 0xA61A9E, 0x1A80A6};
constexpr const char* kPaletteCellIdentifier = "PainterColorCell";
constexpr const char* kOrientationNotification = "UIDeviceOrientationDidChangeNotification";
constexpr CGFloat kPortraitBarHeight = 64;
constexpr CGFloat kLandscapeBarHeight = 44;
constexpr CGFloat kBottomBarHeight = 50;
constexpr double kMaximumZoomScale = 4;

CGSize screenSize()
{
    return UIScreen::mainScreen().bounds().size;
}

// The screen's height less the bottom bar of the notched phones.
CGFloat usableScreenHeight()
{
    CGSize s = screenSize();
    // Only these two sizes in points, either way up, count as notched. A screen of 375 by 667
    // keeps its full height of 667.
    bool notched = (s.width == 375 && s.height == 812) || (s.width == 812 && s.height == 375) ||
                   (s.width == 414 && s.height == 896) || (s.width == 896 && s.height == 414);
    return notched ? s.height - AppLook::notchedBottomInset : s.height;
}

// The state argument says when the second image shows: highlighted for buttons that act at once,
// selected for the brush button, which stays on.
std::shared_ptr<UIButton> imageButton(CGRect frame, const std::string& normal, const std::string& other, unsigned state)
{
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    button->setFrame(frame);
    button->setImage_forState(UIImage::imageNamed(normal), UIControlStateNormal);
    button->setImage_forState(UIImage::imageNamed(other), state);
    return button;
}

}  // namespace

// The parts are built here and not in the constructor, because they take self() as target or
// delegate, and shared_from_this works only once a shared pointer owns the view.
std::shared_ptr<JPImagePainterView> JPImagePainterView::initWithFrame_originalImage_andViewType(
    CGRect frame, std::shared_ptr<UIImage> image, std::int64_t viewType)
{
    auto view = std::make_shared<JPImagePainterView>(frame);
    view->originalImage_ = std::move(image);
    view->viewType_ = viewType;
    view->setBackgroundColor(UIColor::whiteColor());
    view->setClipsToBounds(true);
    for (std::uint32_t rgb : kPalette) view->colorsArr_.push_back(UIColor::colorWithRGBHex(rgb));
    // Must be set before buildDrawingArea, which hands it to the brush.
    view->selectedColor_ = view->colorsArr_.front();
    // Subviews added later lie on top, so the drawing area goes first and the palette and bars
    // cover it.
    view->buildDrawingArea();
    view->buildPalette();
    view->buildBottomBar();
    view->buildTopBar();
    view->scale_ = 1;
    // A strong capture would let the notification centre keep the view alive, and the destructor
    // that removes the observer would never run.
    std::weak_ptr<JPImagePainterView> weak = view;
    view->orientationObserver_ = oskit::NotificationCenter::defaultCenter().addObserver(
        kOrientationNotification, [weak](const oskit::Notification&) {
            if (auto painter = weak.lock()) painter->orientationChanged();
        });
    return view;
}

JPImagePainterView::~JPImagePainterView()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(orientationObserver_);
}

std::shared_ptr<JPImagePainterView> JPImagePainterView::self()
{
    return std::static_pointer_cast<JPImagePainterView>(shared_from_this());
}

void JPImagePainterView::buildTopBar()
{
    CGFloat width = bounds().size.width;
    topView_ = std::make_shared<UIView>(CGRect{{0, 0}, {width, kPortraitBarHeight}});
    topView_->setBackgroundColor(UIColor::colorWithWhite_alpha(0.1, 0.8));  // a dark blur
    titleLabel_ = std::make_shared<UILabel>(CGRect{{10, 27}, {width - 20, 30}});
    titleLabel_->setTextAlignment(NSTextAlignment::center);
    titleLabel_->setTextColor(UIColor::colorWithWhite_alpha(0.9, 1));
    topView_->addSubview(titleLabel_);
    topSeparatorLine_ = std::make_shared<UIView>(CGRect{{0, kPortraitBarHeight - 1}, {width, 1}});
    topSeparatorLine_->setBackgroundColor(UIColor::colorWithWhite_alpha(0, 0.3));
    topSeparatorLine_->setTintColor(UIColor::colorWithWhite_alpha(0.9, 1));
    topView_->addSubview(topSeparatorLine_);
    addSubview(topView_);
    bringSubviewToFront(topView_.get());
}

void JPImagePainterView::setTitle(const std::string& title)
{
    if (titleLabel_) titleLabel_->setText(title);
}

void JPImagePainterView::buildDrawingArea()
{
    CGSize size = bounds().size;
    // The 100 points left free below match the 50 of the palette strip and the 50 of the bottom
    // bar.
    myScrollView_ = std::make_shared<UIScrollView>(CGRect{{0, 0}, {size.width, size.height - 100}});
    myScrollView_->setBackgroundColor(UIColor::whiteColor());
    myScrollView_->setShowsHorizontalScrollIndicator(false);
    myScrollView_->setShowsVerticalScrollIndicator(false);
    myScrollView_->setMinimumZoomScale(1);
    myScrollView_->setMaximumZoomScale(kMaximumZoomScale);
    // The finger draws until the palette lets it pan and zoom.
    myScrollView_->setScrollEnabled(false);
    addSubview(myScrollView_);
    // With no picture the scroll view stays empty and painterZoomView_ stays null, which is why
    // the other methods test it before use.
    if (!originalImage_) return;
    painterZoomView_ = PainterZoomView::initWithFrame_andImage(fittedPictureFrame(), originalImage_);
    painterZoomView_->setBackgroundColor(UIColor::clearColor());
    painterZoomView_->setPainterModel(PainterView::kDrawingModel);
    painterZoomView_->setBrushWidth(kDoodleBrushWidth);
    painterZoomView_->setBrushColor(selectedColor_);
    // Lets the zoom view call hideCollectionView when a stroke begins.
    painterZoomView_->setDelegate(self());
    myScrollView_->addSubview(painterZoomView_);
}

// Fits the whole picture into the scroll area, keeping its proportions and centring it on the axis
// with room to spare. In an area of 375 by 567, a picture of 4000 by 3000 becomes 375 by 281.25 at
// y 142.875, and one of 1000 by 3000 becomes 189 by 567 at x 93.
CGRect JPImagePainterView::fittedPictureFrame() const
{
    CGSize area = myScrollView_->bounds().size;
    CGSize picture = originalImage_->size();
    // These sizes are divisors below, so an empty picture or area gives an empty frame instead.
    if (picture.width <= 0 || picture.height <= 0 || area.height <= 0) return {};
    if (picture.width / picture.height > area.width / area.height) {
        CGFloat height = picture.height * area.width / picture.width;
        return {{0, (area.height - height) / 2}, {area.width, height}};
    }
    CGFloat width = picture.width * area.height / picture.height;
    return {{(area.width - width) / 2, 0}, {width, area.height}};
}

void JPImagePainterView::buildPalette()
{
    UICollectionViewFlowLayout layout;
    // Only one row of 30-point cells fits the 50-point strip. Seven colours take 210 for cells,
    // 180 for gaps and 80 for insets, 470 in all, so the strip scrolls on a screen 375 wide.
    layout.itemSize = {30, 30};
    layout.minimumInteritemSpacing = 30;
    layout.minimumLineSpacing = 30;
    layout.sectionInset = {0, 40, 0, 40};
    layout.scrollDirection = UICollectionViewScrollDirection::horizontal;
    // Sits right on top of the bottom bar: with a usable height of 667 the strip covers 567 to 617
    // and the bar 617 to 667.
    colorView_ = std::make_shared<UICollectionView>(CGRect{{0, usableScreenHeight() - 100}, {screenSize().width, 50}},
                                                    layout);
    colorView_->setBackgroundColor(UIColor::darkGrayColor());
    colorView_->registerClass_forCellWithReuseIdentifier(
        [] { return std::make_shared<UICollectionViewCell>(CGRect{{0, 0}, {30, 30}}); }, kPaletteCellIdentifier);
    colorView_->setDataSource(self());
    colorView_->setDelegate(self());
    colorView_->setHidden(true);
    addSubview(colorView_);
}

void JPImagePainterView::buildBottomBar()
{
    bottomView_ = std::make_shared<UIView>(CGRect{{0, usableScreenHeight() - kBottomBarHeight}, {bounds().size.width, kBottomBarHeight}});
    bottomView_->setBackgroundColor(UIColor::blackColor());
    auto target = self();
    eraseButton_ = imageButton({{20, 10}, {30, 30}}, "eraser_normal", "eraser_highlight", UIControlStateHighlighted);
    eraseButton_->addTarget_action_forControlEvents(target, &JPImagePainterView::eraseButtonAction,
                                                    UIControlEventTouchUpInside);
    brushStatusButton_ = imageButton({{80, 10}, {30, 30}}, "brush_normal", "brush_selected", UIControlStateSelected);
    brushStatusButton_->layer().cornerRadius = 15;
    brushStatusButton_->addTarget_action_forControlEvents(target, &JPImagePainterView::brushStatusButtonAction,
                                                          UIControlEventTouchUpInside);
    saveButton_ = imageButton({{140, 10}, {30, 30}}, "save_normal", "save_highlight", UIControlStateHighlighted);
    saveButton_->addTarget_action_forControlEvents(target, &JPImagePainterView::saveButtonAction,
                                                   UIControlEventTouchUpInside);
    sendButton_ = UIButton::buttonWithType(UIButtonType::custom);
    sendButton_->setFrame({{screenSize().width - 80, 9}, {60, 32}});
    sendButton_->setBackgroundColor(UIColor::colorWithRGBHex(0x00A2FF));
    sendButton_->setTitle_forState(oskit::Localization::localizedString("Send"), UIControlStateNormal);
    sendButton_->addTarget_action_forControlEvents(target, &JPImagePainterView::sendBAMessage,
                                                   UIControlEventTouchUpInside);
    // Built as the screen always had it, in no view: the screen leaves by its back button.
    cancelButton_ = imageButton({{0, 0}, {30, 30}}, "doodle_cancle", "doodle_cancle", UIControlStateHighlighted);
    cancelButton_->addTarget_action_forControlEvents(target, &JPImagePainterView::cancelButtonAction,
                                                     UIControlEventTouchUpInside);
    for (const auto& button : {eraseButton_, brushStatusButton_, saveButton_, sendButton_}) bottomView_->addSubview(button);
    addSubview(bottomView_);
}

long JPImagePainterView::collectionView_numberOfItemsInSection(UICollectionView&, long)
{
    return static_cast<long>(colorsArr_.size());
}

std::shared_ptr<UICollectionViewCell> JPImagePainterView::collectionView_cellForItemAtIndexPath(UICollectionView& view,
                                                                                               NSIndexPath indexPath)
{
    auto cell = view.dequeueReusableCellWithReuseIdentifier_forIndexPath(kPaletteCellIdentifier, indexPath);
    cell->setBackgroundColor(colorsArr_.at(static_cast<size_t>(indexPath.item())));
    cell->layer().cornerRadius = 15;
    cell->layer().borderWidth = 3;
    // Cells are reused, so the border is set either way each time; otherwise a recycled cell could
    // carry the mark of another colour.
    cell->layer().borderColor = lastIndexPath_ == indexPath ? UIColor::greenColor() : UIColor::clearColor();
    cell->setClipsToBounds(true);
    return cell;
}

void JPImagePainterView::collectionView_didSelectItemAtIndexPath(UICollectionView& view, NSIndexPath indexPath)
{
    // The old border is cleared before the new one is set, so tapping the colour already chosen
    // leaves it marked. A cell that is scrolled out of sight comes back null and gets its border
    // when it is next requested.
    if (lastIndexPath_)
        if (auto previous = view.cellForItemAtIndexPath(*lastIndexPath_)) previous->layer().borderColor = UIColor::clearColor();
    if (auto cell = view.cellForItemAtIndexPath(indexPath)) cell->layer().borderColor = UIColor::greenColor();
    selectedColor_ = colorsArr_.at(static_cast<size_t>(indexPath.item()));
    if (painterZoomView_) painterZoomView_->setBrushColor(selectedColor_);
    lastIndexPath_ = indexPath;
}

void JPImagePainterView::brushStatusButtonAction()
{
    NSIndexPath first{0, 0};
    if (!lastIndexPath_ || *lastIndexPath_ == first) {
        // The first colour is chosen at start but shown without its border until now.
        lastIndexPath_ = first;
        if (auto cell = colorView_->cellForItemAtIndexPath(first)) cell->layer().borderColor = UIColor::greenColor();
    }
    // The button's selected flag is the switch for both the strip and the scroll view, so they
    // change together on each press.
    bool selected = !brushStatusButton_->isSelected();
    brushStatusButton_->setSelected(selected);
    colorView_->setHidden(!selected);
    // Requests the cells afresh, so the border follows lastIndexPath_ even if no cell existed to
    // be coloured above.
    if (selected) colorView_->reloadData();
    setScrollDelegateActive(selected);
    if (painterZoomView_) painterZoomView_->setPainterModel(PainterView::kDrawingModel);
}

void JPImagePainterView::setScrollDelegateActive(bool active)
{
    // A scroll view zooms only when its delegate names a view to zoom, so taking the delegate away
    // stops pinching, and the flag below stops panning.
    if (active) myScrollView_->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self()));
    else myScrollView_->setDelegate({});
    myScrollView_->setScrollEnabled(active);
}

void JPImagePainterView::hideCollectionView()
{
    brushStatusButton_->setSelected(false);
    colorView_->setHidden(true);
}

std::shared_ptr<UIView> JPImagePainterView::viewForZoomingInScrollView(UIScrollView&) { return painterZoomView_; }

void JPImagePainterView::scrollViewDidZoom(UIScrollView& scrollView)
{
    // Zooming changes how much of the area the picture fills, so it is centred again at every
    // step.
    centreZoomView();
    scale_ = scrollView.zoomScale();
}

void JPImagePainterView::centreZoomView()
{
    if (painterZoomView_) painterZoomView_->setCenter(zoomedContentCentre(*myScrollView_));
}

// Returns null when there is no picture or no drawing context.
std::shared_ptr<UIImage> JPImagePainterView::renderedPicture() const
{
    if (!painterZoomView_) return nullptr;
    // The zoom view keeps its unzoomed frame and zooming only transforms it: its frame is the
    // zoomed frame divided by the zoom scale, and its content, drawn in its own coordinates, is
    // the picture with the strokes as drawn.
    CGSize size = painterZoomView_->frame().size;
    // False keeps transparency and a scale of 0 means the screen's own scale. The result takes its
    // size in points from the zoom view's frame, not from the photo's pixel size.
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    std::shared_ptr<UIImage> image;
    if (CGContext* context = UIGraphicsGetCurrentContext()) {
        for (const auto& layer : painterZoomView_->subviews()) layer->drawHierarchy(*context);
        image = UIGraphicsGetImageFromCurrentImageContext();
    }
    // Runs even when no context was obtained, so that each begin has its end.
    UIGraphicsEndImageContext();
    return image;
}

void JPImagePainterView::sendBAMessage()
{
    std::weak_ptr<JPImagePainterView> weak = self();
    // The view is held weakly during the delay, so if it has gone by then nothing is rendered or
    // sent.
    oskit::MainQueue::asyncAfter(kRenderDelayMillis, [weak] {
        auto painter = weak.lock();
        if (!painter) return;
        auto image = painter->renderedPicture();
        // The image goes out before the delegate is told, because the delegate answers by closing
        // the screen.
        oskit::NotificationCenter::defaultCenter().post(kSendNotification, image);
        if (auto delegate = painter->delegate_.lock()) delegate->imagePainterView_saveButtonClicked(*painter, image);
    });
}

void JPImagePainterView::saveButtonAction()
{
    std::weak_ptr<JPImagePainterView> weak = self();
    oskit::MainQueue::asyncAfter(kRenderDelayMillis, [weak] {
        auto painter = weak.lock();
        if (!painter) return;
        // The album answers later, so the inner callback checks again that the view still exists
        // before showing the tip on it.
        oskit::device::PhotoAlbum::shared().UIImageWriteToSavedPhotosAlbum(painter->renderedPicture(),
                                                                           [weak](const NSError*) {
            // The album's answer is not told apart: the tip is the same either way.
            if (auto shown = weak.lock())
                UITipsView::presentInView(*shown, UITipsKind::success,
                                          oskit::Localization::localizedString("Operation successful"));
        });
    });
}

void JPImagePainterView::eraseButtonAction()
{
    // The eraser works as a step back: each press calls removeLastLine once and leaves the brush
    // as it is.
    if (painterZoomView_) painterZoomView_->removeLastLine();
}

void JPImagePainterView::cancelButtonAction()
{
    if (auto delegate = delegate_.lock()) delegate->imagePainterViewCancelButtonClicked(*this);
}

void JPImagePainterView::orientationChanged()
{
    CGSize screen = screenSize();
    // A square screen counts as portrait. At 375 by 667 the bar is 64 high with its line at 63; at
    // 667 by 375 it is 44 high with its line at 43.
    bool portrait = screen.height >= screen.width;
    CGFloat barHeight = portrait ? kPortraitBarHeight : kLandscapeBarHeight;
    topView_->setFrame({{0, 0}, {screen.width, barHeight}});
    // Both positions leave 7 points under the 30-point label: 27 + 30 in a bar of 64, and 7 + 30
    // in a bar of 44.
    titleLabel_->setFrame({{10, portrait ? 27.0 : 7.0}, {screen.width - 20, 30}});
    topSeparatorLine_->setFrame({{0, barHeight - 1}, {screen.width, 1}});
    // Comes before fittedPictureFrame below, which measures the scroll view's bounds.
    myScrollView_->setFrame({{0, 0}, screen});
    if (!painterZoomView_) return;
    // Resetting the zoom needs the delegate that names the zoomed view, so it is lent for this
    // call and taken away again if drawing mode had it off.
    bool wasDelegate = myScrollView_->scrollDelegate() != nullptr;
    if (!wasDelegate) setScrollDelegateActive(true);
    myScrollView_->setZoomScale(1);
    if (!wasDelegate) setScrollDelegateActive(false);
    // A frame is only meaningful under the identity transform, so what is left of the zoom is
    // cleared before the picture is fitted to the new area.
    painterZoomView_->setTransform({});
    painterZoomView_->resetFrame(fittedPictureFrame());
}
