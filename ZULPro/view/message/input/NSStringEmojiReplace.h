#pragma once
// The one conversion between the emoticons' wire codes ("/:wx") and their display names
// ("[微笑]"): codes to names for everything shown, names to codes for everything sent.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class NSStringEmojiReplace {
public:
    struct Emoticon {
        std::string_view code;  // "/:" and lower-case Latin letters
        std::string_view name;  // the bracketed display name
    };

    // The 58 emoticons in their fixed order. No code begins another code and no name occurs
    // inside another name, so every occurrence is found in one left-to-right pass.
    static const std::vector<Emoticon>& emoticons();

    // Wire codes to display names; an absent text gives an absent result.
    static std::optional<std::string> faceReplace(const std::optional<std::string>& text);
    // Display names to wire codes; "[OK]" only in that case.
    static std::optional<std::string> faceContent(const std::optional<std::string>& text);
    // Every display name of the keyboard's map ("faceMap.plist") replaced by the localised
    // "[Emoticon]", for one-line previews. Without the map the text comes back unchanged and
    // the map is looked for again at the next call.
    static std::optional<std::string> faceSubjectReplace(const std::optional<std::string>& text);

    // The wire code of one display name, absent for a name outside the table.
    static std::optional<std::string_view> codeOfName(std::string_view name);

    static constexpr const char* FACE_MAP_RESOURCE = "faceMap.plist";
    // Forgets the loaded keyboard map (the resource folder changed).
    static void resetFaceMap();
};
