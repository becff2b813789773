#pragma once
// Texts and pictures of the UI kit's resource bundle "DEVoviVIRERBundle.bundle" in the app's
// resource folder. A text without an entry shows its key; a missing picture is null.
#include <memory>
#include <string>

namespace oskit::ui {
class UIImage;
}

// The texts of the bundle's default table, "<resources>/<language>.lproj/DEVoviVIRERBundle.json".
std::string DEVoviVIRERBundleText(const std::string& aKey);
// "DEVoviVIRERBundle.bundle/img/<name>".
std::shared_ptr<oskit::ui::UIImage> DEVoviVIRERBundleImage(const std::string& aName);
// "DEVoviVIRERBundle.bundle/menuicon/<name>".
std::shared_ptr<oskit::ui::UIImage> DEVoviVIRERBundleMenuIcon(const std::string& aName);
