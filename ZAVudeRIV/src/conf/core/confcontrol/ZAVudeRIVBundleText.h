#pragma once
// Texts of the conference SDK's resource bundle, by key; empty where the bundle has none.
#include <string>

#include "oskit/foundation/Localization.h"

inline std::string ZAVudeRIVBundleText(const std::string& key) {
  std::string text = oskit::Localization::localizedString(key, "ZAVudeRIVBundle");
  return text == key ? std::string() : text;
}
