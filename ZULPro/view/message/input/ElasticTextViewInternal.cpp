/*
 * Turns typed text and backspaces into a range and a replacement on the attributed content. The
 * delegate is asked first; then the content is swapped, the caret placed, and the change and the
 * new selection are reported. Positions count UTF-16 units, in which an inline picture is one. The
 * same content is measured to find the caret's bottom edge.
 */
#include "ZULPro/view/message/input/ElasticTextViewInternal.h"

#include <cmath>

#include "ZULPro/view/message/input/AttributedTextEditing.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/PangoTextLayout.h"

using oskit::ui::NSAttributedString;
using oskit::ui::NSRange;

namespace {
constexpr double kLinePadding = 5;  // the text container's own padding, as the text view draws
}

ElasticTextViewInternal::ElasticTextViewInternal(oskit::ui::CGRect frame) : UITextView(frame) {}

NSAttributedString ElasticTextViewInternal::content() const
{
    return attributedText() ? *attributedText() : NSAttributedString(text());
}

void ElasticTextViewInternal::setContent(const NSAttributedString& content)
{
    // Scrolling is on while the content is set, then the earlier state returns, so a field that
    // does not scroll stays that way.
    const bool scrolling = isScrollEnabled();
    setScrollEnabled(true);
    setAttributedText(content);
    setScrollEnabled(scrolling);
}

void ElasticTextViewInternal::selectRange(NSRange range)
{
    setSelectedRange(range);
    if (auto owner = owner_.lock()) owner->internalTextViewDidChangeSelection(*this);
}

void ElasticTextViewInternal::replaceRange(NSRange range, const std::string& replacement)
{
    // Holds the view alive while the delegate runs. After a refusal text and caret are left alone,
    // as the delegate may have made its own edit.
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->textView_shouldChangeTextInRange_replacementText(*this, range, replacement)) return;
    replaceWithoutAsking(range, replacement);
}

void ElasticTextViewInternal::replaceWithoutAsking(NSRange range, const std::string& replacement)
{
    auto keep = shared_from_this();
    const NSAttributedString inserted(replacement);
    setAttributedText(AttributedTextEditing::replace(content(), range, inserted));
    // The caret moves before anyone is told, so handlers find it matching the new text: replacing
    // {3, 2} with "abc" puts it at 6.
    setSelectedRange({range.location + inserted.length(), 0});
    if (auto d = delegate()) d->textViewDidChange(*this);
    if (auto owner = owner_.lock()) owner->internalTextViewDidChangeSelection(*this);
}

void ElasticTextViewInternal::insertText(const std::string& text)
{
    if (!isEditable() || text.empty()) return;
    replaceRange(selectedRange(), text);
}

void ElasticTextViewInternal::deleteBackward()
{
    if (!isEditable()) return;
    const NSRange selected = selectedRange();
    if (selected.length > 0) return replaceRange(selected, "");
    if (selected.location == 0) {
        // Nothing to delete, but the delegate hears of the key (a quote above the text goes).
        if (auto d = delegate()) d->textView_shouldChangeTextInRange_replacementText(*this, {0, 0}, "");
        return;
    }
    // One character: a surrogate pair counts as one.
    const std::string before = oskit::Utf16Text::prefix(text(), selected.location);
    const std::size_t length = oskit::Utf16Text::length(before);
    // The shorter prefix leaves out a pair it would cut: "a😀" has 3 units, its prefix "a" has 1,
    // so 2 are removed.
    const std::size_t removed = length - oskit::Utf16Text::length(oskit::Utf16Text::prefix(before, length - 1));
    replaceRange({selected.location - removed, removed}, "");
}

// Lays out only the text up to the selection's end, so the layout's height is the caret line's
// bottom. With no text before it, one line of the font counts.
double ElasticTextViewInternal::caretBottom() const
{
    const auto inset = textContainerInset();
    const double width = std::max(0.0, bounds().size.width - inset.left - inset.right - 2 * kLinePadding);
    oskit::ui::TextStyle style;
    style.font = font();
    const NSRange selected = selectedRange();
    const auto upToCaret = AttributedTextEditing::substring(content(), {0, selected.location + selected.length});
    const double height = upToCaret.length() == 0 ? font().lineHeight()
                                                  : oskit::ui::PangoTextLayout(upToCaret, style, width).size().height;
    return std::ceil(inset.top + height);
}

void ElasticTextViewInternal::drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const
{
    UITextView::drawRect(context, rect);
    // The flag is not derived from the text here; whoever changes the text must keep it in step.
    if (!displayPlaceHolder || !placeholder || !placeholderColor) return;
    const auto inset = contentInset();
    const auto size = bounds().size;
    oskit::ui::TextStyle style;
    style.font = font();
    style.color = *placeholderColor;
    style.alignment = textAlignment();
    context.drawText_inRect(NSAttributedString(*placeholder),
                            {{5, inset.top + 8}, {size.width - inset.left, size.height - inset.top}}, style);
}
