/*
 * Builds a browser in one of two modes and handles paging, closing and saving for it. Picture mode
 * creates all pages up front in browseScrollView_, with this object as scroll delegate and
 * pageControl_ following the offset. Attachment mode hands paging to an MP_AutoSlideScrollView,
 * whose blocks call back for the count, the page views and taps. useCache_ records the mode and
 * decides which scroller setSelectedIndex drives. Both ways of saving end in the same result
 * alert, which closes itself after a delay.
 */
#include "ZULPro/view/message/media/MP_ImageBrowser.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/WaterMarkView.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/view/message/media/MP_PhotoImageView.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

constexpr std::uint32_t kBackgroundColor = 0xF4F5F8;
constexpr CGFloat kDotWidth = 16;
// Distance from the browser's bottom edge up to the top of the page indicator.
constexpr CGFloat kIndicatorRaise = 60;
constexpr std::int64_t kWaterMarkFlag = 0x200;
constexpr const char* kImageTypeIdentifier = "public.image";

std::string localized(const std::string& key)
{
    return oskit::Localization::localizedString(key);
}

// Reads the whole file into memory. Only a file that cannot be opened gives nullopt; an empty file
// gives an empty string.
std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The step between pages in picture mode, also used to turn an offset into a page number. The
// scroll view itself pages by the browser's width, so the two line up only when the frame is as
// wide as the screen.
CGFloat screenWidth()
{
    return UIScreen::mainScreen().bounds().size.width;
}

}  // namespace

std::shared_ptr<MP_ImageBrowser> MP_ImageBrowser::initWithFrame_images(CGRect frame,
                                                                     std::vector<std::shared_ptr<UIImage>> images)
{
    auto browser = std::make_shared<MP_ImageBrowser>(frame);
    // The pictures are kept in page order besides being shown, because longTapTheImageView looks
    // up the one to save by page number.
    browser->allImageArray_ = std::move(images);
    std::vector<std::shared_ptr<UIView>> pages;
    for (size_t i = 0; i < browser->allImageArray_.size(); ++i) {
        CGRect pageFrame{{screenWidth() * static_cast<CGFloat>(i), 0}, {screenWidth(), browser->pageHeight()}};
        pages.push_back(MP_PhotoImageView::initWithWithFrame_Image(pageFrame, browser->allImageArray_[i]));
    }
    browser->buildPictureMode(pages);
    return browser;
}

std::shared_ptr<MP_ImageBrowser> MP_ImageBrowser::initWithFrame_imageURLs(CGRect frame,
                                                                        const std::vector<std::string>& urls)
{
    auto browser = std::make_shared<MP_ImageBrowser>(frame);
    std::vector<std::shared_ptr<UIView>> pages;
    for (size_t i = 0; i < urls.size(); ++i) {
        CGRect pageFrame{{screenWidth() * static_cast<CGFloat>(i), 0}, {screenWidth(), browser->pageHeight()}};
        pages.push_back(MP_PhotoImageView::initWithWithFrame_ImageURL(pageFrame, urls[i]));
    }
    browser->buildPictureMode(pages);
    return browser;
}

std::shared_ptr<MP_ImageBrowser> MP_ImageBrowser::initWithFrame_attachs(CGRect frame,
                                                                      std::vector<std::shared_ptr<XJAttach>> attachs)
{
    auto browser = std::make_shared<MP_ImageBrowser>(frame);
    // Sends setSelectedIndex to the pager instead of browseScrollView_, which is never created in
    // this mode.
    browser->useCache_ = true;
    // Has to be stored before the build, because the pager asks for the count while it is being
    // set up.
    browser->attachArray_ = std::move(attachs);
    browser->buildAttachmentMode();
    return browser;
}

std::shared_ptr<MP_ImageBrowser> MP_ImageBrowser::sharedInstance()
{
    // Only the constructor runs, so neither scroller exists in this browser; while useCache_ is
    // false, setSelectedIndex just stores the index. The static keeps the object until the program
    // ends.
    static auto browser = std::make_shared<MP_ImageBrowser>(UIScreen::mainScreen().bounds());
    return browser;
}

CGFloat MP_ImageBrowser::pageHeight() const
{
    CGFloat height = UIScreen::mainScreen().bounds().size.height;
    // On a notched screen the pages stop short of the bottom inset, although the browser itself
    // keeps the frame it was given.
    return AppLook::isNotchedScreen() ? height - AppLook::notchedBottomInset : height;
}

// Expects every page to be an MP_PhotoImageView, as the cast below is unchecked. It must run after
// make_shared, since it needs shared_from_this.
void MP_ImageBrowser::buildPictureMode(const std::vector<std::shared_ptr<UIView>>& pages)
{
    auto self = std::static_pointer_cast<MP_ImageBrowser>(shared_from_this());
    setBackgroundColor(UIColor::colorWithRGBHex(kBackgroundColor));
    CGSize size = bounds().size;
    browseScrollView_ = std::make_shared<UIScrollView>(bounds());
    browseScrollView_->setBounces(true);
    browseScrollView_->setPagingEnabled(true);
    browseScrollView_->setShowsHorizontalScrollIndicator(false);
    browseScrollView_->setShowsVerticalScrollIndicator(false);
    browseScrollView_->setDelegate(self);
    addSubview(browseScrollView_);

    // This frame is provisional; the final one depends on the number of pages and is set at the
    // end.
    pageControl_ = std::make_shared<UIPageControl>(CGRect{{size.width - 160, size.height - kIndicatorRaise}, {160, 20}});
    pageControl_->setBackgroundColor(UIColor::clearColor());
    pageControl_->setPageIndicatorTintColor(UIColor::whiteColor());
    pageControl_->setCurrentPageIndicatorTintColor(UIColor::blackColor());
    addSubview(pageControl_);

    for (size_t i = 0; i < pages.size(); ++i) {
        auto photo = std::static_pointer_cast<MP_PhotoImageView>(pages[i]);
        // The tag carries the page number, 100 for the first page and 102 for the third, so that
        // scrollViewDidEndDecelerating can tell the current page from the rest.
        photo->setTag(kPageTagBase + static_cast<long>(i));
        photo->setDelegate(self);
        browseScrollView_->addSubview(photo);
    }
    browseScrollView_->setContentSize({size.width * static_cast<CGFloat>(pages.size()), size.height});

    auto count = static_cast<long>(pages.size());
    bringSubviewToFront(pageControl_.get());
    pageControl_->setNumberOfPages(count);
    pageControl_->setHidesForSinglePage(true);
    pageControl_->setCurrentPage(0);
    // Centres a strip of 16 points per page: with 3 pages and a width of 375 it is 48 wide and
    // starts at x = 163.5.
    pageControl_->setFrame({{(size.width - kDotWidth * count) / 2, size.height - kIndicatorRaise}, {kDotWidth * count, 20}});
    // Comes last so that the watermark lies above the pages and the indicator.
    addWaterMarkWhenAsked();
}

void MP_ImageBrowser::buildAttachmentMode()
{
    setBackgroundColor(UIColor::colorWithRGBHex(kBackgroundColor));
    // The browser owns the pager and the pager owns these blocks, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<MP_ImageBrowser> weak = std::static_pointer_cast<MP_ImageBrowser>(shared_from_this());
    contentScrollView_ = MP_AutoSlideScrollView::initWithFrame(bounds());
    // Set before the count provider, because installing that provider reloads around the current
    // index at once.
    contentScrollView_->setCurrentPageIndex(selectedIndex_);
    contentScrollView_->setTotalPagesCount([weak]() -> std::int64_t {
        auto browser = weak.lock();
        return browser ? static_cast<std::int64_t>(browser->attachArray_.size()) : 0;
    });
    contentScrollView_->setFetchContentViewAtIndex([weak](std::int64_t index) -> std::shared_ptr<UIView> {
        auto browser = weak.lock();
        // A browser that is gone or an index outside the array yields a blank view instead of
        // null.
        if (!browser || index < 0 || index >= static_cast<std::int64_t>(browser->attachArray_.size()))
            return std::make_shared<UIView>();
        // The file is read and decoded here, each time the pager rebuilds its window, so no
        // decoded pictures are kept for pages outside it.
        return MP_PhotoImageView::initWithWithFrame_Image(browser->bounds(),
                                                          pictureOfAttachment(*browser->attachArray_[index]));
    });
    contentScrollView_->setTapActionBlock([weak](std::int64_t) {
        if (auto browser = weak.lock()) browser->dismiss();
    });
    addSubview(contentScrollView_);
    // The reload started by setTotalPagesCount had no fetch block yet and produced no pages; this
    // one fills them in.
    contentScrollView_->reloadData();
    addSaveButton();
    addWaterMarkWhenAsked();
}

// Tells two failures apart: null means the file is too large to show, while a missing or
// undecodable file gives the placeholder picture.
std::shared_ptr<UIImage> MP_ImageBrowser::pictureOfAttachment(const XJAttach& attach)
{
    auto path = attach.getRealPath();
    // On failure file_size returns the largest possible value instead of throwing, which would
    // pass for a huge file; testing error afterwards sends that case on to the placeholder. A file
    // of exactly 8 MiB is still shown.
    std::error_code error;
    // The size decides before anything is read: a large file costs no memory at all.
    if (path && std::filesystem::file_size(*path, error) > kLargestFileShown && !error) return nullptr;
    std::optional<std::string> bytes = path ? readFile(*path) : std::nullopt;
    std::shared_ptr<UIImage> picture;
    if (bytes) picture = UIImage::imageWithData(UIImage::Bytes(bytes->begin(), bytes->end()));
    return picture ? picture : UIImage::imageNamed("UndownloadImage");
}

void MP_ImageBrowser::addSaveButton()
{
    saveButton_ = UIButton::buttonWithType(UIButtonType::custom);
    saveButton_->setTitle_forState(localized("Save"), UIControlStateNormal);
    saveButton_->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
    saveButton_->layer().borderWidth = 0.1;
    saveButton_->layer().borderColor = UIColor::whiteColor();
    saveButton_->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(0.1, 0.1, 0.1, 0.3));
    saveButton_->layer().cornerRadius = 2;
    saveButton_->setClipsToBounds(true);
    // The top edge is 70 above the bottom and the button is 30 high, which leaves a gap of 40
    // beneath it.
    saveButton_->setFrame({{30, bounds().size.height - 70}, {55, 30}});
    auto self = std::static_pointer_cast<MP_ImageBrowser>(shared_from_this());
    saveButton_->addTarget_action_forControlEvents(self, &MP_ImageBrowser::saveImage, UIControlEventTouchUpInside);
    addSubview(saveButton_);
}

void MP_ImageBrowser::addWaterMarkWhenAsked()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Tests a single bit, whatever the others hold: a flag value of 0x300 shows the watermark,
    // 0x100 does not. Without login info there is none.
    if (!info || (info->CFlag() & kWaterMarkFlag) == 0) return;
    addSubview(std::make_shared<WaterMarkView>(bounds()));
}

void MP_ImageBrowser::setSelectedIndex(std::int64_t index)
{
    selectedIndex_ = index;
    if (useCache_) {
        contentScrollView_->setCurrentPageIndex(index);
        // Setting the index does not change the views, so the pager has to be reloaded to show the
        // new page.
        contentScrollView_->reloadData();
    } else if (browseScrollView_) {
        // Page 2 on a screen 375 wide lies at offset 750. The index is not checked against the
        // number of pages.
        browseScrollView_->setContentOffset({screenWidth() * static_cast<CGFloat>(index), 0});
    }
}

void MP_ImageBrowser::show()
{
    auto windows = UIApplication::sharedApplication().windows();
    if (!windows.empty()) {
        // Looks for a browser by class name among the direct subviews of the first window and
        // gives up if there is one, so a second is not opened over it. With no windows the check
        // is skipped.
        for (const auto& sub : windows.front()->subviews())
            if (std::string(sub->className()) == staticClassName()) return;
    }
    // The starting state must be set outside the animation block, which then grows the browser
    // from a fifth of its size and fades it in.
    setAlpha(0);
    setTransform(CGAffineTransform::makeScale(0.2, 0.2));
    std::weak_ptr<MP_ImageBrowser> weak = std::static_pointer_cast<MP_ImageBrowser>(shared_from_this());
    UIView::animateWithDuration_animations(kAnimationSeconds, [weak] {
        if (auto browser = weak.lock()) {
            browser->setTransform(CGAffineTransform::makeScale(1, 1));
            browser->setAlpha(1);
        }
    });
}

void MP_ImageBrowser::dismiss()
{
    // Captured strongly, unlike in show: the browser has to live until the completion has hidden
    // and removed it, even if its owner lets go during the animation.
    auto self = std::static_pointer_cast<MP_ImageBrowser>(shared_from_this());
    UIView::animateWithDuration_animations_completion(
        kAnimationSeconds,
        [self] {
            self->setAlpha(0.1);
            self->setTransform(CGAffineTransform::makeScale(0.1, 0.1));
        },
        [self](bool) {
            self->setHidden(true);
            self->removeFromSuperview();
        });
}

// Finds the pages among the scroll view's subviews, skipping views of other types. In attachment
// mode the result is empty.
std::vector<std::shared_ptr<MP_PhotoImageView>> MP_ImageBrowser::photoPages() const
{
    std::vector<std::shared_ptr<MP_PhotoImageView>> pages;
    if (!browseScrollView_) return pages;
    for (const auto& sub : browseScrollView_->subviews())
        if (auto page = std::dynamic_pointer_cast<MP_PhotoImageView>(sub)) pages.push_back(page);
    return pages;
}

// Called for picture mode only, as the pager is the delegate of its own scroll view; pageControl_
// therefore exists here.
void MP_ImageBrowser::scrollViewDidScroll(UIScrollView& scrollView)
{
    // Stops the pages' inner scrolling while the browser moves between them;
    // scrollViewDidEndDecelerating turns it on again.
    for (const auto& page : photoPages()) page->contentScrollView()->setScrollEnabled(false);
    double position = scrollView.contentOffset().x / screenWidth();
    // Rounds to the nearest page: at width 375 an offset of 225 is position 0.6 and already marks
    // page 1, while 150 is 0.4 and still marks page 0.
    pageControl_->setCurrentPage(static_cast<long>(std::floor(position + 0.5)));
}

void MP_ImageBrowser::scrollViewDidEndDecelerating(UIScrollView& scrollView)
{
    // Truncating is enough once the scroll view rests on a page boundary: 750 / 375 gives 2.
    auto current = static_cast<long>(scrollView.contentOffset().x / screenWidth());
    for (const auto& page : photoPages()) {
        page->contentScrollView()->setScrollEnabled(true);
        // Pages left behind return to normal size, while the current page keeps its zoom.
        if (page->tag() != kPageTagBase + current) page->contentScrollView()->setZoomScale(1.0);
    }
}

bool MP_ImageBrowser::gestureRecognizer_shouldReceiveTouch(UIGestureRecognizer&, UIView* touchedView)
{
    // Accepts a touch only on a view whose class name is exactly "UIView"; subclasses such as
    // buttons or photo pages, and a null view, are refused.
    return touchedView && std::string(touchedView->className()) == "UIView";
}

void MP_ImageBrowser::singleTapTheImageView() { dismiss(); }

void MP_ImageBrowser::longTapTheImageView()
{
    // A negative page number would turn into a huge unsigned value, which the range check below
    // also stops.
    auto page = static_cast<size_t>(pageControl_->currentPage());
    // Built from addresses the browser holds no pictures: there is nothing to save.
    if (page >= allImageArray_.size()) return;
    saveImageToPhotos(allImageArray_[page]);
}

void MP_ImageBrowser::saveImageToPhotos(const std::shared_ptr<UIImage>& image)
{
    // The album reports back later; the weak reference lets the browser be closed meanwhile, in
    // which case no alert is shown.
    std::weak_ptr<MP_ImageBrowser> weak = std::static_pointer_cast<MP_ImageBrowser>(shared_from_this());
    oskit::device::PhotoAlbum::shared().UIImageWriteToSavedPhotosAlbum(image, [weak](const NSError* error) {
        if (auto browser = weak.lock()) browser->image_didFinishSavingWithError_contextInfo(error);
    });
}

// Saves the bytes of the downloaded file rather than the decoded picture, so a file too large to
// be shown can still be saved in its own format.
void MP_ImageBrowser::saveImage()
{
    auto index = contentScrollView_->currentPageIndex();
    // attachArray_ can be replaced through its setter after the pager has loaded, so the pager's
    // index is checked against the present array.
    if (index < 0 || index >= static_cast<std::int64_t>(attachArray_.size())) return;
    auto path = attachArray_[index]->getRealPath();
    std::string data = path ? readFile(*path).value_or(std::string()) : std::string();
    std::weak_ptr<MP_ImageBrowser> weak = std::static_pointer_cast<MP_ImageBrowser>(shared_from_this());
    oskit::device::PhotoAlbum::shared().saveImageData_withUniformTypeIdentifier(
        std::move(data), kImageTypeIdentifier, [weak](const NSError* error) {
            if (auto browser = weak.lock()) browser->image_didFinishSavingWithError_contextInfo(error);
        });
}

void MP_ImageBrowser::image_didFinishSavingWithError_contextInfo(const NSError* error)
{
    // A null error means success. The English text doubles as the key for the localized message.
    std::string message = error ? "Failed to save to system album" : "Save to system album successfully";
    resultAlert_ = std::make_shared<UIAlertView>(localized("Prompt"), localized(message),
                                                 std::static_pointer_cast<MP_ImageBrowser>(shared_from_this()),
                                                 localized("OK"), std::vector<std::string>{});
    resultAlert_->show();
    std::weak_ptr<MP_ImageBrowser> weak = std::static_pointer_cast<MP_ImageBrowser>(shared_from_this());
    // The timer remembers this particular alert. If another save replaces resultAlert_ within the
    // second, the earlier timer cannot close the newer alert.
    std::weak_ptr<UIAlertView> alert = resultAlert_;
    // The delay is given in milliseconds: 1.0 second becomes 1000.
    oskit::MainQueue::asyncAfter(static_cast<std::int64_t>(kSaveAlertSeconds * 1000), [weak, alert] {
        auto browser = weak.lock();
        auto shown = alert.lock();
        if (browser && shown) browser->alertViewDismiss(*shown);
    });
}

void MP_ImageBrowser::alertViewDismiss(UIAlertView& alert)
{
    alert.dismissWithClickedButtonIndex_animated(0, true);
}
