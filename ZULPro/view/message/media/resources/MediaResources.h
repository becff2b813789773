#pragma once
// Draws the bundle pictures of the image browser, the doodle screen, the short-video recorder
// and the location screen: small plain shapes made here, so the app ships no artwork of its own.

#include <filesystem>
#include <string>
#include <vector>

class MediaResources {
public:
    // The picture names written, each as "<name>@2x.png".
    static const std::vector<std::string>& pictureNames();
    // Every picture; false when a file could not be written.
    static bool writeInto(const std::filesystem::path& bundle);
};
