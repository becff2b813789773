#pragma once
// Draws the emoticon keyboards' bundle resources: the emoticon map "faceMap.plist" with one
// "smiley_<n>" picture per emoticon, the tab and delete pictures, the groups of animated
// pictures under "dynamicexpression" and the emoji keyboard's background, delete key and
// bubble. All are made here, small and plain, so the app ships no artwork of its own.

#include <filesystem>
#include <string>
#include <vector>

class KeyboardResources {
public:
    struct PictureGroup {
        std::string folder;  // its name orders the groups
        int pictures;        // each a "png" thumbnail and a "gif" animation
    };

    // Every resource of the keyboards, the map listing the names in order; false when a file
    // could not be written.
    static bool writeInto(const std::filesystem::path& bundle, const std::vector<std::string>& emoticonNames);
    // The groups writeInto() makes.
    static std::vector<PictureGroup> defaultGroups();

    static bool writeFaceMap(const std::filesystem::path& bundle, const std::vector<std::string>& emoticonNames);
    static bool writeSmileys(const std::filesystem::path& bundle, int count);
    static bool writeKeyPictures(const std::filesystem::path& bundle);
    static bool writePictureGroup(const std::filesystem::path& bundle, const PictureGroup& group, int hue);
    static bool writeEmojiKeyboardPictures(const std::filesystem::path& bundle);
};
