#pragma once
// Reads the bundle folder "dynamicexpression": one sub-folder per group of animated pictures,
// ordered by name, each with its tab icon "expression@2x.png" and, per picture, a "png"
// thumbnail and a "gif" animation (the k-th of each in name order belong together).

#include <string>
#include <vector>

class AnimatedGifHelper {
public:
    static constexpr const char* FOLDER = "dynamicexpression";
    static constexpr const char* ICON = "expression@2x.png";

    // Every group's icon path, in group order.
    static std::vector<std::string> getAnimatedGifIcon();
    // Every file of group g but the icon, in name order; empty for a group that does not exist.
    static std::vector<std::string> getAnimatedGifFileName(long group);
    // The same, only the files whose extension is exactly the one given ("gif", "png").
    static std::vector<std::string> getAnimatedGifFileName_pathExtension(long group, const std::string& extension);

private:
    static std::vector<std::string> groupFolders();
};
