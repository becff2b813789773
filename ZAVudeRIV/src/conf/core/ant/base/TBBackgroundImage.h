#pragma once
// The picture of a shared page, with the factor from its own size to the page size in points.
#include <memory>

#include "oskit/ui/UIImage.h"

class TBBackgroundImage {
 public:
  // None for missing or undecodable data.
  static std::shared_ptr<TBBackgroundImage> imageWithData(const oskit::ui::UIImage::Bytes* data);
  explicit TBBackgroundImage(std::shared_ptr<oskit::ui::UIImage> picture) : picture_(std::move(picture)) {}

  const std::shared_ptr<oskit::ui::UIImage>& picture() const { return picture_; }
  oskit::ui::CGSize size() const { return picture_->size(); }
  double backgroundScale() const { return backgroundScale_; }
  void setBackgroundScale(double scale) { backgroundScale_ = scale; }
  // The picture's size times the background scale.
  oskit::ui::CGSize backgroundSize() const;

 private:
  std::shared_ptr<oskit::ui::UIImage> picture_;
  double backgroundScale_ = 1.0;
};
