#pragma once
// Turns the bracketed emoticon names of a text into inline pictures, by the emoticon image map
// "faceMapImage.plist" of the bundle (name → picture resource). A name the map does not know,
// or one outside the emoticon pattern, stays text.

#include <map>
#include <memory>
#include <string>

#include <unicode/regex.h>

#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/UIFont.h"

class TextAttachmentManager {
public:
    static constexpr const char* IMAGE_MAP_RESOURCE = "faceMapImage.plist";

    // Made once, from any thread, at the first call; the map is read then and kept.
    static TextAttachmentManager& sharedManager();

    // Every known name of the text as a picture sized for the font (1.15 line heights, centred
    // on the text); everything else with its attributes.
    oskit::ui::NSAttributedString mutableAttributeStringWithEmojiText_withFont(
        const oskit::ui::NSAttributedString& text, const oskit::ui::UIFont& font) const;
    // One emoticon to insert: its 22-point picture, or the name as plain text when unknown.
    oskit::ui::NSAttributedString getInsertEmoijText_withFont(const std::string& name, const oskit::ui::UIFont& font) const;

    const icu::RegexPattern& emojiRegularExpression() const { return *emojiRegularExpression_; }
    const std::map<std::string, std::string>& emojiRegularExpressionDict() const { return emojiRegularExpressionDict_; }

    TextAttachmentManager();

private:
    void singletonInit();
    oskit::ui::NSAttributedString attachmentText(const std::string& name, const std::string& imageName, double side,
                                                 double y) const;

    std::unique_ptr<icu::RegexPattern> emojiRegularExpression_;
    std::map<std::string, std::string> emojiRegularExpressionDict_;
};
