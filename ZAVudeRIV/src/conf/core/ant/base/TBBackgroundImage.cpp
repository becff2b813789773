/*
 * Wraps a decoded picture as a page background, giving null rather than an empty wrapper when
 * there is no usable data.
 */
#include "ZAVudeRIV/src/conf/core/ant/base/TBBackgroundImage.h"

std::shared_ptr<TBBackgroundImage> TBBackgroundImage::imageWithData(const oskit::ui::UIImage::Bytes* data) {
  if (!data) return nullptr;
  auto picture = oskit::ui::UIImage::imageWithData(*data);
  if (!picture) return nullptr;
  return std::make_shared<TBBackgroundImage>(std::move(picture));
}

// At scale 0.5 a picture of 800 by 600 gives 400 by 300.
oskit::ui::CGSize TBBackgroundImage::backgroundSize() const {
  const oskit::ui::CGSize own = size();
  return {own.width * backgroundScale_, own.height * backgroundScale_};
}
