/*
 * Finds a search text in a string, decides how much of the string to show around it, and displays
 * the result with the occurrence coloured. attributedText_byHighlightedText drives the rest: it
 * finds the range, cuts the text by that range, then finds the range again in the cut text. The
 * helpers are static and keep nothing between calls.
 */
#include "ZULPro/view/contants/XJ_Label.h"

#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UIColor.h"

using oskit::Utf16Text;

namespace {

constexpr std::size_t kVisibleUnits = 15;
constexpr std::size_t kLeadUnits = 16;
constexpr std::uint32_t kHighlightColour = 0x0099FF;

std::string withoutSpaces(const std::string& text) { return oskit::TextPieces::join(oskit::TextPieces::split(text, " "), ""); }

// An empty part counts as not found, whereas std::string::find would report it at 0. The byte
// offset is converted because ranges count UTF-16 units.
std::size_t unitFind(const std::string& text, const std::string& part)
{
    if (part.empty()) return Utf16Text::npos;
    const auto found = text.find(part);
    return found == std::string::npos ? Utf16Text::npos : Utf16Text::unitIndex(text, found);
}

}  // namespace

oskit::ui::NSRange XJ_Label::getRange_inText(const std::string& searchText, const std::string& text)
{
    const std::string lowerText = oskit::TextCase::lowercase(text);
    const std::string lowerSearch = oskit::TextCase::lowercase(searchText);
    for (const auto& part : {lowerSearch, withoutSpaces(lowerSearch)}) {
        const auto at = unitFind(lowerText, part);
        if (at != Utf16Text::npos) return {at, Utf16Text::length(part)};
    }
    return {0, 0};
}

std::string XJ_Label::relaceEnterBySpace(const std::string& text)
{
    std::string result = text;
    // The pair goes first: if "\n" were replaced before it, a "\r\n" would end up as two spaces.
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
        result = oskit::TextPieces::join(oskit::TextPieces::split(result, lineBreak), " ");
    }
    return result;
}

XJ_Label::Shown XJ_Label::isBeyond_range(const std::string& text, std::size_t location, std::size_t length)
{
    using oskit::ui::NSLineBreakMode;
    // A missing occurrence arrives as (0, 0) and so keeps the whole text, truncated at the tail.
    if (location + length <= kVisibleUnits) return {text, NSLineBreakMode::byTruncatingTail};
    if (Utf16Text::length(text) - location <= kVisibleUnits) return {text, NSLineBreakMode::byTruncatingHead};
    if (length >= kLeadUnits + 1) {
        return {"..." + relaceEnterBySpace(Utf16Text::substring(text, location, length)), NSLineBreakMode::byTruncatingTail};
    }
    // Puts the occurrence mid-way in 16 units: in a 60-unit text, location 20 and length 4 start
    // the cut at 20 - 6 = 14. The subtraction cannot pass zero, since location + length is at
    // least 16 here and length at most 16.
    const std::size_t from = location - (kLeadUnits - length) / 2;
    return {"..." + relaceEnterBySpace(Utf16Text::suffixFrom(text, from)), NSLineBreakMode::byTruncatingTail};
}

void XJ_Label::attributedText_byHighlightedText(const std::string& text, const std::string& searchText)
{
    auto range = getRange_inText(searchText, text);
    const Shown shown = isBeyond_range(text, range.location, range.length);
    // The cut and the leading dots shift the occurrence, so the old range no longer fits.
    if (shown.text != text) range = getRange_inText(searchText, shown.text);
    setLineBreakMode(shown.lineBreakMode);
    oskit::ui::NSAttributedString marked(shown.text);
    oskit::ui::NSTextAttributes plain;
    plain.font = font();
    plain.foregroundColor = textColor();
    marked.addAttributes_range(plain, {0, Utf16Text::length(shown.text)});
    if (range.length > 0) {
        oskit::ui::NSTextAttributes mark;
        mark.foregroundColor = oskit::ui::UIColor::colorWithRGBHex(kHighlightColour);
        marked.addAttributes_range(mark, range);
    }
    setAttributedText(marked);
}
