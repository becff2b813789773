#pragma once
// Shows a picture placed by the content mode; animated pictures show their first frame.
#include <memory>

#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UIImageView : public UIView {
  OSKIT_CLASS(UIImageView, UIView)

 public:
  explicit UIImageView(CGRect frame = {});
  explicit UIImageView(std::shared_ptr<UIImage> image);

  const std::shared_ptr<UIImage>& image() const { return image_; }
  virtual void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
  const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<UIImage> image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on) { highlighted_ = on; }
  const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images) { animationImages_ = std::move(images); }
  // Seconds for one pass through the frames; repeats, 0 for endless.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  int animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
  void startAnimating() { animating_ = true; }
  void stopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }

  CGSize sizeThatFits(CGSize) const override;
  void drawRect(CGContext& context, CGRect rect) const override;
  // Where a picture of the size lands in the rectangle under the content mode.
  static CGRect placeImage(CGSize imageSize, CGRect rect, UIViewContentMode mode);

 private:
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> highlightedImage_;
  std::vector<std::shared_ptr<UIImage>> animationImages_;
  bool highlighted_ = false;
  bool animating_ = false;
  double animationDuration_ = 0;
  int animationRepeatCount_ = 0;
};

}  // namespace oskit::ui
