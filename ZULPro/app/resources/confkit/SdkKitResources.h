#pragma once
// Draws the pictures of the conference SDK's resource bundle, "ZAVudeRIVBundle.bundle": the
// conference toolbar's menu icons (microphone, camera, raised hand, new board, photo, document
// list, in each of their states), the roster's marks, the settings list, the document browser's
// cells and the annotation toolbar.

#include <filesystem>

#include "ZULPro/common/BundlePictures.h"

class SdkKitResources {
public:
    // The SDK's two picture groups inside the app's bundle folder.
    static std::filesystem::path pictureFolder(const std::filesystem::path& bundle);
    static std::filesystem::path menuIconFolder(const std::filesystem::path& bundle);
    // Every picture of each group by name, with its size in points.
    static const BundlePictures::Table& pictures();
    static const BundlePictures::Table& menuIcons();
    // Both groups as "<name>@2x.png" in their folders; false when one could not be written.
    static bool writeInto(const std::filesystem::path& bundle);
};
