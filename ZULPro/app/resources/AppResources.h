#pragma once
// Draws the bundle pictures of the app shell and the screens around it: the app's icon, the tab
// bar's icons, the back button's chevron, the page control's dots, the rows of the Me tab, the
// profile's code mark and the QR login's picture.

#include <filesystem>

#include "ZULPro/common/BundlePictures.h"

class AppResources {
public:
    // Every picture by name, with its size in points.
    static const BundlePictures::Table& pictures();
    // Every picture as "<name>@2x.png"; false when a file could not be written.
    static bool writeInto(const std::filesystem::path& bundle);
};
