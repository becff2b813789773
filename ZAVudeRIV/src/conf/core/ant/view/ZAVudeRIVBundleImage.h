#pragma once
// Pictures of the conference SDK's resource bundle, by name: the img group and the menu icons.
#include <memory>
#include <string>

#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"

inline std::shared_ptr<oskit::ui::UIImage> ZAVudeRIVBundleImage(const std::string& name) {
  return oskit::ui::UIImage::imageNamed("ZAVudeRIVBundle.bundle/img/" + name);
}

inline std::shared_ptr<oskit::ui::UIImage> ZAVudeRIVBundleMenuIcon(const std::string& name) {
  return oskit::ui::UIImage::imageNamed("ZAVudeRIVBundle.bundle/menuicon/" + name);
}

// A colour the bundle paints as a picture: our pictures of that kind are one flat colour, so its
// first pixel stands for it. A missing picture paints nothing.
inline oskit::ui::UIColor ZAVudeRIVBundlePatternColor(const std::string& name) {
  auto image = ZAVudeRIVBundleImage(name);
  return image && image->pixelWidth() > 0 && image->pixelHeight() > 0 ? image->colorAtPixel(0, 0)
                                                                        : oskit::ui::UIColor::clearColor();
}
