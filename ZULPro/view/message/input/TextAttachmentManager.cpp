/*
 * Finds bracketed names with a regular expression and swaps those in the image map for attachment
 * characters. The map and the pattern are set up in the constructor and are only read by the text
 * methods. Whole texts and single insertions build their pictures in the same helper and differ in
 * size and offset. The name stays on the attachment, so the text can be turned back into names or
 * codes later.
 */
#include "ZULPro/view/message/input/TextAttachmentManager.h"

#include <fstream>
#include <iterator>

#include "ZULPro/view/message/input/AttributedTextEditing.h"
#include "ZULPro/view/message/input/EmojiTextAttachment.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/PropertyListReader.h"
#include "oskit/foundation/Utf16Text.h"

using oskit::ui::NSAttributedString;

namespace {

constexpr char16_t kEmojiPattern[] = u"\\[[a-zA-Z0-9\\u4e00-\\u9fa5]+\\]";
constexpr double kInsertedSide = 22;
constexpr double kInsertedBelowBaseline = 3;

// A missing or unreadable map gives an empty one, and then all names simply stay text.
std::map<std::string, std::string> readImageMap()
{
    std::ifstream file(oskit::AppFolders::resources() / TextAttachmentManager::IMAGE_MAP_RESOURCE, std::ios::binary);
    if (!file) return {};
    const std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto map = oskit::PropertyListReader::read(document);
    if (!map || !map->isObject()) return {};
    std::map<std::string, std::string> result;
    for (const auto& name : map->getMemberNames()) {
        const Json::Value& image = (*map)[name];
        if (image.isString()) result.emplace(name, image.asString());
    }
    return result;
}

}  // namespace

TextAttachmentManager& TextAttachmentManager::sharedManager()
{
    static TextAttachmentManager manager;  // C++ runs this once, whichever thread comes first
    return manager;
}

TextAttachmentManager::TextAttachmentManager() { singletonInit(); }

void TextAttachmentManager::singletonInit()
{
    emojiRegularExpressionDict_ = readImageMap();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    emojiRegularExpression_.reset(
        icu::RegexPattern::compile(icu::UnicodeString(kEmojiPattern), UREGEX_CASE_INSENSITIVE, parseError, status));
}

NSAttributedString TextAttachmentManager::attachmentText(const std::string& name, const std::string& imageName,
                                                         double side, double y) const
{
    auto attachment = std::make_shared<EmojiTextAttachment>();
    // The displayed text holds one attachment character in place of the name, so this tag is what
    // getPlainString and the position mapping recover the name from.
    attachment->emojiTag = name;
    attachment->emojiSize = {side, side};
    attachment->image = oskit::ui::UIImage::imageNamed(imageName);
    attachment->bounds = {{0, y}, {side, side}};
    oskit::ui::NSTextAttributes attributes;
    attributes.attachment = attachment->image;
    attributes.attachmentSize = {side, side};
    attributes.textAttachment = attachment;
    return NSAttributedString(oskit::ui::NSAttachmentCharacter, attributes);
}

NSAttributedString TextAttachmentManager::mutableAttributeStringWithEmojiText_withFont(const NSAttributedString& text,
                                                                                       const oskit::ui::UIFont& font) const
{
    const std::u16string units = oskit::Utf16Text::toUtf16(text.string());
    // This constructor refers to the buffer without copying it, and the matcher refers to the
    // string in turn, so both must stay alive and unchanged until the loop ends.
    const icu::UnicodeString source(false, units.data(), static_cast<int32_t>(units.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(emojiRegularExpression_->matcher(source, status));
    if (U_FAILURE(status)) return text;

    const double side = font.lineHeight() * 1.15;
    // Negative values reach below the baseline. With line height 20 and point size 17, the side is
    // 23 and y is -(23 - 17) × 0.5 = -3.
    const double y = -(side - font.pointSize()) * 0.5;
    NSAttributedString result;
    std::size_t copied = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const auto start = static_cast<std::size_t>(matcher->start(status));
        const auto end = static_cast<std::size_t>(matcher->end(status));
        // Match positions are UTF-16 units, the same units the attributed text is cut by, so no
        // conversion is needed.
        result.appendAttributedString(AttributedTextEditing::substring(text, {copied, start - copied}));
        // The conversion has a value here, because the pattern admits no surrogates and a match is
        // therefore valid UTF-16.
        const std::string name = *oskit::Utf16Text::fromUtf16(std::u16string_view(units).substr(start, end - start));
        const auto image = emojiRegularExpressionDict_.find(name);
        if (image != emojiRegularExpressionDict_.end()) {
            result.appendAttributedString(attachmentText(name, image->second, side, y));
        } else {
            // An unknown name is cut from the source rather than rebuilt, which keeps its
            // attributes.
            result.appendAttributedString(AttributedTextEditing::substring(text, {start, end - start}));
        }
        copied = end;
    }
    // Adds the tail after the last match, or the whole text when nothing matched.
    if (copied < units.size())
        result.appendAttributedString(AttributedTextEditing::substring(text, {copied, units.size() - copied}));
    return result;
}

// The font is not used: the picture has a fixed side and sits 3 points below the baseline whatever
// the text size.
NSAttributedString TextAttachmentManager::getInsertEmoijText_withFont(const std::string& name,
                                                                      const oskit::ui::UIFont&) const
{
    const auto image = emojiRegularExpressionDict_.find(name);
    if (image == emojiRegularExpressionDict_.end()) return NSAttributedString(name);
    return attachmentText(name, image->second, kInsertedSide, -kInsertedBelowBaseline);
}
