/*
 * Cuts and splices attributed texts by clamping a range to the text and rebasing the attribute
 * runs onto the piece; a replacement is two such cuts with the new text appended between them.
 */
#include "ZULPro/view/message/input/AttributedTextEditing.h"

#include <algorithm>

#include "oskit/foundation/Utf16Text.h"

using oskit::ui::NSAttributedString;
using oskit::ui::NSRange;

NSAttributedString AttributedTextEditing::substring(const NSAttributedString& text, NSRange range)
{
    const std::size_t total = text.length();
    const std::size_t start = std::min(range.location, total);
    // The length is clamped to what remains after start, so a huge length can't overflow the sum:
    // in a text of 5 units, {3, 100} becomes 3 to 5 and {9, 2} becomes the empty piece at 5.
    const std::size_t end = start + std::min(range.length, total - start);
    NSAttributedString result(oskit::Utf16Text::substring(text.string(), start, end - start));
    for (const auto& run : text.runs()) {
        const std::size_t runStart = std::max(run.range.location, start);
        const std::size_t runEnd = std::min(run.range.location + run.range.length, end);
        // Runs outside the cut are skipped. A run over 2 to 6, cut to 4 to 10, lands at {0, 2} in
        // the result.
        if (runStart >= runEnd) continue;
        result.addAttributes_range(run.attributes, {runStart - start, runEnd - runStart});
    }
    return result;
}

NSAttributedString AttributedTextEditing::replace(const NSAttributedString& text, NSRange range,
                                                  const NSAttributedString& replacement)
{
    const std::size_t total = text.length();
    const std::size_t start = std::min(range.location, total);
    const std::size_t end = start + std::min(range.length, total - start);
    NSAttributedString result = substring(text, {0, start});
    result.appendAttributedString(replacement);
    result.appendAttributedString(substring(text, {end, total - end}));
    return result;
}
