#pragma once
// Pictures and texts of the UI kit's resource bundle, by name. A text missing from the bundle
// shows its key.
#include <memory>
#include <string>

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIImage.h"

inline std::shared_ptr<oskit::ui::UIImage> DEVoviVIRERBundleImage(const std::string& name) {
  return oskit::ui::UIImage::imageNamed("DEVoviVIRERBundle.bundle/img/" + name);
}

inline std::string DEVoviVIRERBundleText(const std::string& key) {
  return oskit::Localization::localizedString(key, "DEVoviVIRERBundle");
}
