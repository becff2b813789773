#pragma once
// One full-screen picture page: the picture fitted into the page (shrunk, never enlarged) and
// centred, zoomable up to three times by pinching or by a double tap around the tapped point. A
// single tap and a long press go to the delegate.

#include <memory>
#include <string>

#include "ZULPro/view/message/media/MP_PhotoImageViewDelegate.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIScrollView.h"

class MP_PhotoImageView : public oskit::ui::UIView, public oskit::ui::UIScrollViewDelegate {
    OSKIT_CLASS(MP_PhotoImageView, oskit::ui::UIView)

public:
    static constexpr double kMaximumZoomScale = 3.0;

    explicit MP_PhotoImageView(oskit::ui::CGRect frame) : UIView(frame) {}

    static std::shared_ptr<MP_PhotoImageView> initWithWithFrame_Image(oskit::ui::CGRect frame,
                                                                      std::shared_ptr<oskit::ui::UIImage> image);
    // The placeholder "qiugoumr" shows until the picture at the address arrives.
    static std::shared_ptr<MP_PhotoImageView> initWithWithFrame_ImageURL(oskit::ui::CGRect frame, const std::string& url);

    void setDelegate(std::weak_ptr<MP_PhotoImageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<oskit::ui::UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<oskit::ui::UIScrollView>& contentScrollView() const { return contentScrollView_; }
    bool isScaled() const { return isScaled_; }

    void handleDoubleTap(oskit::ui::UIGestureRecognizer& recognizer);
    void handleSingleTap();
    void handleLongPress(oskit::ui::UIGestureRecognizer& recognizer);
    oskit::ui::CGRect zoomRectForScale_withCenter(float scale, oskit::ui::CGPoint center) const;
    void scaleToFillScreen_FromURL(const std::shared_ptr<oskit::ui::UIImage>& image, bool reuse);
    void placeImageInCenter();

    std::shared_ptr<oskit::ui::UIView> viewForZoomingInScrollView(oskit::ui::UIScrollView& scrollView) override;
    void scrollViewDidZoom(oskit::ui::UIScrollView& scrollView) override;

private:
    void setUpScrollView();
    void addGestures();

    std::shared_ptr<oskit::ui::UIImageView> imageView_;
    bool isScaled_ = false;
    std::shared_ptr<oskit::ui::UIScrollView> contentScrollView_;
    std::weak_ptr<MP_PhotoImageViewDelegate> delegate_;
};
