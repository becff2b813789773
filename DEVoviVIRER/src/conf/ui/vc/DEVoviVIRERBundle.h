#pragma once
// Texts and pictures of the conference UI kit's resource bundle. A text without an entry shows
// its key, so a missing translation is visible rather than blank.
#include <memory>
#include <string>

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIImage.h"

inline std::string DEVoviVIRERBundleText(const std::string& key) {
  return oskit::Localization::localizedString(key, "DEVoviVIRERBundle");
}

inline std::shared_ptr<oskit::ui::UIImage> DEVoviVIRERBundleImage(const std::string& name) {
  return oskit::ui::UIImage::imageNamed("DEVoviVIRERBundle.bundle/img/" + name);
}
