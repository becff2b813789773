/*
 * Builds a zoomable picture page in a fixed order: the scroll view, then the image view fitted
 * inside it, then the gestures, each step relying on the one before. The page is its own scroll
 * view's delegate, so pinches and double taps both end in the callbacks at the bottom, which name
 * the view to scale and recentre it. Taps meant for the owner go out through a weakly held
 * delegate and are dropped when it is gone.
 */
#include "ZULPro/view/message/media/MP_PhotoImageView.h"

#include <algorithm>

#include "ZULPro/view/message/media/ZoomedContentCentre.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UILongPressGestureRecognizer.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using namespace oskit::ui;

// Use this factory or the URL one rather than the constructor alone: the setup calls
// shared_from_this, which needs an owning shared_ptr and so cannot run inside a constructor.
std::shared_ptr<MP_PhotoImageView> MP_PhotoImageView::initWithWithFrame_Image(CGRect frame,
                                                                            std::shared_ptr<UIImage> image)
{
    auto page = std::make_shared<MP_PhotoImageView>(frame);
    page->setUpScrollView();
    page->scaleToFillScreen_FromURL(image, false);
    // Must follow the scaling call, which creates imageView_; addGestures skips the double tap and
    // long press when there is no image view.
    page->addGestures();
    return page;
}

std::shared_ptr<MP_PhotoImageView> MP_PhotoImageView::initWithWithFrame_ImageURL(CGRect frame, const std::string& url)
{
    auto page = std::make_shared<MP_PhotoImageView>(frame);
    page->setUpScrollView();
    auto placeholder = UIImage::imageNamed("qiugoumr");
    // The placeholder is fitted first so that imageView_ exists when the download cache is given
    // it as the target.
    page->scaleToFillScreen_FromURL(placeholder, false);
    UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(url, page->imageView_, placeholder);
    page->addGestures();
    return page;
}

void MP_PhotoImageView::setUpScrollView()
{
    contentScrollView_ = std::make_shared<UIScrollView>(bounds());
    contentScrollView_->setDelegate(std::static_pointer_cast<MP_PhotoImageView>(shared_from_this()));
    contentScrollView_->setMaximumZoomScale(kMaximumZoomScale);
    contentScrollView_->setBounces(false);
    contentScrollView_->setShowsHorizontalScrollIndicator(false);
    contentScrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(contentScrollView_);
}

void MP_PhotoImageView::addGestures()
{
    // The recognizers belong to views that this page owns, so a strong capture in their handlers
    // would form a cycle and keep the page alive.
    std::weak_ptr<MP_PhotoImageView> weak = std::static_pointer_cast<MP_PhotoImageView>(shared_from_this());
    auto doubleTap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
        if (auto page = weak.lock()) page->handleDoubleTap(recognizer);
    });
    doubleTap->setNumberOfTapsRequired(2);
    auto singleTap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto page = weak.lock()) page->handleSingleTap();
    });
    auto longPress = std::make_shared<UILongPressGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
        if (auto page = weak.lock()) page->handleLongPress(recognizer);
    });
    if (imageView_) {
        imageView_->addGestureRecognizer(doubleTap);
        imageView_->addGestureRecognizer(longPress);
    }
    // The single tap sits on the page itself, so it also counts beside a picture that does not
    // fill the page.
    addGestureRecognizer(singleTap);
}

// Shrinks the picture by the tighter of the two ratios, capped at 1. An 800x600 picture on a
// 320x480 page gives 0.4 and 0.8, so it is shown at 320x240; a 100x50 one keeps its size. With
// reuse set, an existing image view is kept along with its recognizers; otherwise a new one
// replaces it.
void MP_PhotoImageView::scaleToFillScreen_FromURL(const std::shared_ptr<UIImage>& image, bool reuse)
{
    if (!reuse || !imageView_) {
        // The old view has to leave the scroll view first, or it would stay visible beside its
        // replacement.
        if (imageView_) imageView_->removeFromSuperview();
        imageView_ = std::make_shared<UIImageView>(image);
        contentScrollView_->addSubview(imageView_);
    }
    imageView_->setImage(image);
    // Image views ignore touches by default, and the double tap and long press are attached to
    // this one.
    imageView_->setUserInteractionEnabled(true);
    CGSize size = image ? image->size() : CGSize{};
    CGSize page = bounds().size;
    float scale = 1;
    // A null or zero-sized image skips the division, keeps scale 1 and ends up with an empty
    // frame.
    if (size.width > 0 && size.height > 0) {
        float byWidth = static_cast<float>(page.width) / static_cast<float>(size.width);
        float byHeight = static_cast<float>(page.height) / static_cast<float>(size.height);
        scale = std::min({byWidth, byHeight, 1.0f});
    }
    CGSize fitted{size.width * scale, size.height * scale};
    imageView_->setFrame({{0, 0}, fitted});
    contentScrollView_->setContentSize(fitted);
    // The centre is worked out from the scroll view, so this comes after its content size is set.
    placeImageInCenter();
}

void MP_PhotoImageView::placeImageInCenter()
{
    if (imageView_) imageView_->setCenter(zoomedContentCentre(*contentScrollView_));
}

// Returns the area that fills the page at the given scale, with the given point in its middle. On
// a 300x600 page, scale 3 around (150, 200) gives a 100x200 area starting at (100, 100). The scale
// must not be zero.
CGRect MP_PhotoImageView::zoomRectForScale_withCenter(float scale, CGPoint center) const
{
    CGSize size{bounds().size.width / scale, bounds().size.height / scale};
    return {{center.x - size.width / 2, center.y - size.height / 2}, size};
}

void MP_PhotoImageView::handleDoubleTap(UIGestureRecognizer& recognizer)
{
    float scale = isScaled_ ? 1.0f : static_cast<float>(contentScrollView_->maximumZoomScale());
    // The tap is read in the coordinates of the image view, the same view that
    // viewForZoomingInScrollView hands out for scaling.
    CGRect rect = zoomRectForScale_withCenter(scale, recognizer.locationInView(imageView_.get()));
    contentScrollView_->zoomToRect_animated(rect, true);
    isScaled_ = !isScaled_;
}

void MP_PhotoImageView::handleSingleTap()
{
    if (auto delegate = delegate_.lock()) delegate->singleTapTheImageView();
}

void MP_PhotoImageView::handleLongPress(UIGestureRecognizer& recognizer)
{
    // A long press recognizer reports several states during one press; passing on only the first
    // gives the delegate one call per press.
    if (recognizer.state() != UIGestureRecognizerState::began) return;
    if (auto delegate = delegate_.lock()) delegate->longTapTheImageView();
}

std::shared_ptr<UIView> MP_PhotoImageView::viewForZoomingInScrollView(UIScrollView&) { return imageView_; }

// Zooming changes the size of the picture, so it is recentred at each step, not just at the end.
void MP_PhotoImageView::scrollViewDidZoom(UIScrollView&) { placeImageInCenter(); }
