#pragma once
// Draws the app's own pictures of meetings and calls: the live window's strip buttons, its
// reduce button and document bar, the annotation bar's handle, panel and palette, the toast's
// mark, the empty meeting list, the video placeholder and the call screen's ground.

#include <filesystem>

#include "ZULPro/common/BundlePictures.h"

class MeetingResources {
public:
    // Every picture by name, with its size in points.
    static const BundlePictures::Table& pictures();
    // Every picture as "<name>@2x.png"; false when a file could not be written.
    static bool writeInto(const std::filesystem::path& bundle);
};
