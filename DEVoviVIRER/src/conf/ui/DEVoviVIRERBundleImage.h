#pragma once
// Pictures of the conference UI kit's resource bundle, by name.
#include <memory>
#include <string>

#include "oskit/ui/UIImage.h"

inline std::shared_ptr<oskit::ui::UIImage> DEVoviVIRERBundleImage(const std::string& name) {
  return oskit::ui::UIImage::imageNamed("DEVoviVIRERBundle.bundle/img/" + name);
}

// The size of a bundle picture; zero when the bundle has none.
inline oskit::ui::CGSize DEVoviVIRERBundleImageSize(const std::string& name) {
  auto image = DEVoviVIRERBundleImage(name);
  return image ? image->size() : oskit::ui::CGSize{};
}
