#pragma once
// Draws the pictures of the conference UI kit's resource bundle, "DEVoviVIRERBundle.bundle": the
// idle screen's logo, the top bar, the side panels, the video area and its list, the camera
// screen, the document browser and the annotation toolbar.

#include <filesystem>

#include "ZULPro/common/BundlePictures.h"

class ConfKitResources {
public:
    // The kit's pictures folder inside the app's bundle folder.
    static std::filesystem::path pictureFolder(const std::filesystem::path& bundle);
    // Every picture by name, with its size in points.
    static const BundlePictures::Table& pictures();
    // Every picture as "<name>@2x.png" in the kit's pictures folder; false when one could not be written.
    static bool writeInto(const std::filesystem::path& bundle);
};
