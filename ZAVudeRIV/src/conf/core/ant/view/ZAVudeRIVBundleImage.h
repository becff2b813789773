#pragma once
// Pictures of the conference SDK's resource bundle, by name.
#include <memory>
#include <string>

#include "oskit/ui/UIImage.h"

inline std::shared_ptr<oskit::ui::UIImage> ZAVudeRIVBundleImage(const std::string& name) {
  return oskit::ui::UIImage::imageNamed("ZAVudeRIVBundle.bundle/img/" + name);
}
