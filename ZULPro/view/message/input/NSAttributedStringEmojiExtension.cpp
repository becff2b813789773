/*
 * Maps positions between the displayed text and the real text by walking the emoticons from left
 * to right and adding up how much longer each wire code is than its single displayed character.
 * The walks share one list of emoticons, built afresh from the text on each call, so nothing has
 * to be kept in step with edits. The range mapping is two location mappings, and the plain string
 * uses the same list but puts in the bracketed tags.
 */
#include "ZULPro/view/message/input/NSAttributedStringEmojiExtension.h"

#include <algorithm>
#include <vector>

#include "ZULPro/view/message/input/AttributedTextEditing.h"
#include "ZULPro/view/message/input/EmojiTextAttachment.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "oskit/foundation/Utf16Text.h"

using oskit::ui::NSAttributedString;
using oskit::ui::NSRange;

namespace {

struct EmoticonSpan {
    std::size_t location;  // displayed
    std::size_t length;    // displayed: the attachment's one character
    // Points into the attachment held by the text, so a span must not outlive the text it was
    // taken from.
    const std::string* tag;
};

std::vector<EmoticonSpan> emoticonsOf(const NSAttributedString& text)
{
    std::vector<EmoticonSpan> found;
    AttributedTextEditing::forEachAttachment(text, [&](NSRange range, const oskit::ui::NSTextAttachment& attachment) {
        if (const auto* emoji = dynamic_cast<const EmojiTextAttachment*>(&attachment))
            found.push_back({range.location, range.length, &emoji->emojiTag});
    });
    // The position walks stop at the first emoticon past their location and carry a running sum,
    // so ascending order is required.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.location < b.location; });
    return found;
}

// What an emoticon adds to real positions after it: its wire code's length less its one character.
std::size_t extraLength(const std::string& tag)
{
    // "[微笑]" becomes "/:wx", 4 units, so it adds 3. A tag outside the table comes back unchanged
    // and counts with its own length.
    const auto code = NSStringEmojiReplace::faceContent(tag);
    const std::size_t length = oskit::Utf16Text::length(*code);
    return length > 0 ? length - 1 : 0;
}

}  // namespace

std::string NSAttributedStringEmojiExtension::getPlainString(const NSAttributedString& text)
{
    const std::vector<EmoticonSpan> emoticons = emoticonsOf(text);
    if (emoticons.empty()) return text.string();
    const std::u16string source = oskit::Utf16Text::toUtf16(text.string());
    std::u16string plain;
    plain.reserve(source.size() + emoticons.size() * 4);
    std::size_t copied = 0;  // displayed position
    for (const EmoticonSpan& emoticon : emoticons) {
        // A span that starts inside what was already copied, or past the end, is skipped, which
        // keeps the copy moving forward.
        if (emoticon.location < copied || emoticon.location >= source.size()) continue;
        plain.append(source, copied, emoticon.location - copied);
        plain += oskit::Utf16Text::toUtf16(*emoticon.tag);
        copied = emoticon.location + emoticon.length;
    }
    if (copied < source.size()) plain.append(source, copied, std::u16string::npos);
    return oskit::Utf16Text::fromUtf16(plain).value_or(text.string());
}

NSRange NSAttributedStringEmojiExtension::getRealRange(const NSAttributedString& text, NSRange range)
{
    std::size_t extra = 0;
    for (const EmoticonSpan& emoticon : emoticonsOf(text)) {
        // An emoticon exactly at the location lies behind the caret position and does not count.
        // With a "/:wx" emoticon at 1, displayed 1 stays 1 and displayed 2 becomes 5.
        if (emoticon.location >= range.location) break;
        extra += extraLength(*emoticon.tag);
    }
    return {range.location + extra, range.length};
}

NSRange NSAttributedStringEmojiExtension::getFakeRange(const NSAttributedString& text, NSRange range)
{
    std::size_t extra = 0;
    for (const EmoticonSpan& emoticon : emoticonsOf(text)) {
        const std::size_t emoticonExtra = extraLength(*emoticon.tag);
        // For a four-unit code shown at 1, the real end is 1 + 0 + 1 + 3 = 5. Real 3 is inside the
        // code and gives 1; real 5 is past it and gives 5 - 3 = 2.
        const std::size_t realEnd = emoticon.location + extra + emoticon.length + emoticonExtra;
        if (realEnd > range.location) {
            // Inside this emoticon's wire code: its own displayed position.
            if (emoticon.location + extra < range.location) return {emoticon.location, range.length};
            break;
        }
        extra += emoticonExtra;
    }
    return {range.location >= extra ? range.location - extra : 0, range.length};
}

NSRange NSAttributedStringEmojiExtension::realEmojiRange(const NSAttributedString& text, NSRange range)
{
    // Each end is mapped as a location, so codes inside the range lengthen it: displayed {1, 1}
    // over a "/:wx" emoticon gives real {1, 4}.
    const std::size_t start = getRealRange(text, {range.location, 0}).location;
    const std::size_t end = getRealRange(text, {range.location + range.length, 0}).location;
    return {start, end - start};
}
