/*
 * Wraps an inner text view in a field that grows with its content between a minimum and a maximum
 * height, then scrolls. Text enters in wire form and is shown with emoticons as pictures; reading
 * it back reverses the conversion. Edits from the user and from setText() meet in refreshHeight(),
 * which measures, clamps, resizes through resizeTextView() and tells the delegate. An optional tip
 * line above the text takes part of the same height. Limits given as line counts are turned into
 * heights by measuring sample text, so they have to be measured again when the font or insets
 * change.
 */
#include "ZULPro/view/message/input/ElasticTextView.h"

#include <cmath>

#include "ZULPro/view/message/input/AttributedTextEditing.h"
#include "ZULPro/view/message/input/NSAttributedStringEmojiExtension.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/input/TextAttachmentManager.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Utf16Text.h"

using oskit::ui::CGRect;
using oskit::ui::NSAttributedString;
using oskit::ui::NSRange;

namespace {
// Equal to the default animationDuration of 0.1 s set in commonInitialiser(), so look at both when
// changing either.
constexpr std::int64_t kScrollResetDelayMillis = 100;
constexpr double kCaretMargin = 8;
}

// Two steps because commonInitialiser() calls shared_from_this(), which works only after
// make_shared has returned the owning pointer.
std::shared_ptr<ElasticTextView> ElasticTextView::initWithFrame(CGRect frame)
{
    auto view = std::make_shared<ElasticTextView>(frame);
    view->commonInitialiser();
    return view;
}

ElasticTextView::ElasticTextView(CGRect frame) : UIView(frame) {}

void ElasticTextView::commonInitialiser()
{
    const auto size = frame().size;
    internalTextView_ = std::make_shared<ElasticTextViewInternal>(CGRect{{0, 0}, size});
    auto self = std::static_pointer_cast<ElasticTextView>(shared_from_this());
    // The outer view owns the inner one, so both links back are weak; strong ones would form a
    // cycle that never frees either view.
    internalTextView_->setDelegate(std::weak_ptr<oskit::ui::UITextViewDelegate>(self));
    internalTextView_->setOwner(std::weak_ptr<ElasticTextViewInternalOwner>(self));
    internalTextView_->setFont(oskit::ui::UIFont("Helvetica", 13));
    internalTextView_->setContentInset({0, 0, 0, 0});
    internalTextView_->setShowsHorizontalScrollIndicator(false);
    addSubview(internalTextView_);

    // A one-character sample gives the height of a single line, which becomes the minimum. This
    // has to come before setMaxNumberOfLines(), whose sizeToFit() may rely on sizeThatFits() and
    // so on minHeight_.
    internalTextView_->setText("-");
    minHeight_ = static_cast<int>(measureHeight());
    minNumberOfLines_ = 1;
    animateHeightChange = true;
    animationDuration = 0.1;
    internalTextView_->setText("");

    tipFont = oskit::ui::UIFont("Helvetica", 11);
    tipHeight = 30;
    setMaxNumberOfLines(3);
    internalTextView_->placeholderColor = oskit::ui::UIColor::lightGrayColor();
    internalTextView_->displayPlaceHolder = true;
}

// Measures at the inner view's present width, so set its frame first. Rounding up keeps a fraction
// from cutting the last line: 15.2 gives 16.
double ElasticTextView::measureHeight() const
{
    return std::ceil(internalTextView_->sizeThatFits({internalTextView_->frame().size.width, 0}).height);
}

// Finds the height of a number of lines by putting sample text in the live view: 3 gives "-" plus
// two more lines, while 0 and 1 both measure the single "-". The delegate is detached meanwhile so
// that the swap is not taken for a user's edit, and the content, selection and delegate are put
// back afterwards.
int ElasticTextView::measureLines(int lines)
{
    const NSAttributedString kept = internalTextView_->content();
    const NSRange keptSelection = internalTextView_->selectedRange();
    internalTextView_->setDelegate(std::weak_ptr<oskit::ui::UITextViewDelegate>());
    internalTextView_->setHidden(true);
    std::string measuring = "-";
    for (int line = 1; line < lines; ++line) measuring += "\n|W|";
    internalTextView_->setText(measuring);
    const int height = static_cast<int>(measureHeight());
    internalTextView_->setContent(kept);
    internalTextView_->setSelectedRange(keptSelection);
    internalTextView_->setHidden(false);
    internalTextView_->setDelegate(
        std::weak_ptr<oskit::ui::UITextViewDelegate>(std::static_pointer_cast<ElasticTextView>(shared_from_this())));
    return height;
}

void ElasticTextView::setMaxNumberOfLines(int lines)
{
    // A count of 0 marks a limit that was set directly as a height. Returning here lets setFont()
    // and setContentInset() call this freely without overwriting that height.
    if (lines == 0 && maxHeight_ > 0) return;
    maxHeight_ = measureLines(lines);
    sizeToFit();
    maxNumberOfLines_ = lines;
}

void ElasticTextView::setMinNumberOfLines(int lines)
{
    if (lines == 0 && minHeight_ > 0) return;
    minHeight_ = measureLines(lines);
    sizeToFit();
    minNumberOfLines_ = lines;
}

// Stores the limit without resizing; it takes effect at the next refreshHeight().
void ElasticTextView::setMaxHeight(int height)
{
    maxHeight_ = height;
    maxNumberOfLines_ = 0;
}

void ElasticTextView::setMinHeight(int height)
{
    minHeight_ = height;
    minNumberOfLines_ = 0;
}

void ElasticTextView::setContentInset(oskit::ui::UIEdgeInsets inset)
{
    contentInset_ = inset;
    const auto size = frame().size;
    // The frame changes before the limits are measured, because measuring uses the inner width.
    // Insets of 5 left and 5 right in a view 200 wide leave 190.
    internalTextView_->setFrame({{inset.left, inset.top - inset.bottom}, {size.width - inset.left - inset.right, size.height}});
    setMaxNumberOfLines(maxNumberOfLines_);
    setMinNumberOfLines(minNumberOfLines_);
}

void ElasticTextView::setFont(const oskit::ui::UIFont& font)
{
    // The new font must be in place first, since the line limits below are measured with it.
    internalTextView_->setFont(font);
    setMaxNumberOfLines(maxNumberOfLines_);
    setMinNumberOfLines(minNumberOfLines_);
}

void ElasticTextView::setBackgroundColor(std::optional<oskit::ui::UIColor> color)
{
    UIView::setBackgroundColor(color);
    internalTextView_->setBackgroundColor(color);
}

std::string ElasticTextView::text() const
{
    return *NSStringEmojiReplace::faceContent(NSAttributedStringEmojiExtension::getPlainString(internalTextView_->content()));
}

void ElasticTextView::setText(const std::string& wireText)
{
    // Read before the content is replaced, as the replacement may move the selection.
    const NSRange selected = internalTextView_->selectedRange();
    const auto tags = NSStringEmojiReplace::faceReplace(wireText);
    internalTextView_->setContent(TextAttachmentManager::sharedManager().mutableAttributeStringWithEmojiText_withFont(
        NSAttributedString(*tags), internalTextView_->font()));
    const std::size_t length = internalTextView_->content().length();
    // The caret goes one past its old place, held within the new text. From 2 in a text of 10 it
    // moves to 3; from 5 in a text of 3 it stops at 3, and the selection length is cut to 0.
    const std::size_t location = std::min(selected.location + 1, length);
    internalTextView_->setSelectedRange({location, std::min(selected.length, length - location)});
    resetTextStyle();
    refreshHeight();
}

void ElasticTextView::insertEmoijText(const std::string& tag)
{
    const auto name = NSStringEmojiReplace::faceReplace(tag);
    const auto picture = TextAttachmentManager::sharedManager().getInsertEmoijText_withFont(*name, internalTextView_->font());
    const NSRange selected = internalTextView_->selectedRange();
    NSAttributedString content = internalTextView_->content();
    // The range has length 0, so selected text is kept and the picture goes in front of it. The
    // caret then lands just behind the picture.
    NSAttributedString updated = AttributedTextEditing::replace(content, {selected.location, 0}, picture);
    internalTextView_->setContent(updated);
    internalTextView_->setSelectedRange({selected.location + picture.length(), 0});
    resetTextStyle();
}

// Gives the whole text the 16-point system font, whatever setFont() chose, by building a fresh
// string and copying the other attributes back. Each run is a copy, so clearing its font leaves
// the original alone. A run with none of the tested attributes is skipped; pictures and colours
// survive because they are among them.
void ElasticTextView::resetTextStyle()
{
    const NSAttributedString content = internalTextView_->content();
    oskit::ui::NSTextAttributes system16;
    system16.font = oskit::ui::UIFont::systemFontOfSize(16);
    NSAttributedString restyled(content.string(), system16);
    for (auto run : content.runs()) {
        run.attributes.font.reset();
        const auto& a = run.attributes;
        if (a.foregroundColor || a.backgroundColor || a.underline || a.attachment || a.textAttachment)
            restyled.addAttributes_range(a, run.range);
    }
    const NSRange selected = internalTextView_->selectedRange();
    internalTextView_->setContent(restyled);
    internalTextView_->setSelectedRange(selected);
}

void ElasticTextView::refreshHeight()
{
    // The tip's height is part of the sum that gets clamped. With a maximum of 62 and a tip of 30,
    // the text has 32 before it scrolls.
    const int measured = static_cast<int>(measureHeight() + topHeight());
    int height = measured;
    if (measured < minHeight_) {
        height = minHeight_;
    } else if (maxHeight_ != 0 && measured > maxHeight_) {
        height = maxHeight_;
    }
    if (height != static_cast<int>(frame().size.height)) {
        // Scrolling is off while there is room to grow and on at the maximum. With a maximum of
        // 62, a measured 45 gives 45 without scrolling, and 80 gives 62 with scrolling and a brief
        // flash of the indicators.
        if (height < maxHeight_) {
            internalTextView_->setScrollable(false);
        } else if (!internalTextView_->isScrollEnabled()) {
            internalTextView_->setScrollable(true);
            internalTextView_->flashScrollIndicators();
        }
        if (height <= maxHeight_) {
            // The strong pointer keeps the view alive until the animation has finished and the
            // delegate has heard of the new height.
            auto self = std::static_pointer_cast<ElasticTextView>(shared_from_this());
            auto resize = [self, height] { self->resizeTextView(height); };
            auto finished = [self, height](bool) {
                if (auto d = self->delegate()) d->elasticTextView_didChangeHeight(*self, static_cast<float>(height));
            };
            if (animateHeightChange) {
                UIView::animateWithDuration_animations_completion(animationDuration, resize, finished);
            } else {
                resize();
                finished(true);
            }
        }
    }
    const bool empty = internalTextView_->text().empty();
    // Redraws only when the text turns from empty to filled or back, not at every keystroke.
    if (empty != internalTextView_->displayPlaceHolder) {
        internalTextView_->displayPlaceHolder = empty;
        internalTextView_->setNeedsDisplay();
    }
    // Weak here, unlike the animation above: a view that has gone by then needs no scrolling.
    std::weak_ptr<ElasticTextView> weak = std::static_pointer_cast<ElasticTextView>(shared_from_this());
    oskit::MainQueue::asyncAfter(kScrollResetDelayMillis, [weak] {
        if (auto self = weak.lock()) self->resetScrollPosition();
    });
    // Sent on every call, even if the height stayed the same. With animation it can arrive before
    // elasticTextView_didChangeHeight.
    if (auto d = delegate()) d->elasticTextViewDidChange(*this);
}

void ElasticTextView::resetScrollPosition()
{
    // Scrolls down just far enough to show the caret with its margin, and never back up. A caret
    // bottom of 70 in a height of 62 gives 16: an offset of 10 becomes 16, one of 20 stays.
    const double over = std::max(internalTextView_->caretBottom() - internalTextView_->frame().size.height + kCaretMargin, 0.0);
    if (internalTextView_->contentOffset().y < over) internalTextView_->setContentOffset({0, over});
}

void ElasticTextView::resizeTextView(int height)
{
    // Told before the frame changes, so the delegate can still compare with the old height. In the
    // animated case this runs inside the animation block, along with whatever the delegate moves.
    if (auto d = delegate()) d->elasticTextView_willChangeHeight(*this, static_cast<float>(height));
    CGRect bounds = frame();
    bounds.size.height = height;
    setFrame(bounds);
    const CGRect internal{{contentInset_.left, contentInset_.top - contentInset_.bottom + topHeight()},
                          {frame().size.width, height - topHeight()}};
    if (internalTextView_->frame() != internal) internalTextView_->setFrame(internal);
}

// The inner view gets what the tip leaves: a topHeight() of 30 in a view 80 high puts it at 30
// with a height of 50.
void ElasticTextView::layoutSubviews()
{
    const auto size = frame().size;
    internalTextView_->setFrame({{contentInset_.left, topHeight()},
                                 {size.width - contentInset_.left - contentInset_.right, size.height - topHeight()}});
}

void ElasticTextView::setTipString(std::optional<std::string> tip)
{
    tipString_ = std::move(tip);
    // Must come first, as it creates the label that the next line dereferences. A missing tip and
    // an empty one both hide it.
    renderTextLayer();
    tipTextLayer_->setHidden(!tipString_ || tipString_->empty());
    refreshHeight();
}

void ElasticTextView::renderTextLayer()
{
    // Created once, on first use. Position, height and font are fixed then, so set tipFont and
    // tipHeight beforehand; a tipHeight of 30 gives a label 20 high with 5 above and below.
    if (!tipTextLayer_) {
        const CGRect internal = internalTextView_->frame();
        tipTextLayer_ = std::make_shared<oskit::ui::UILabel>(CGRect{{internal.origin.x, 5}, {internal.size.width, tipHeight - 10}});
        tipTextLayer_->setBackgroundColor(oskit::ui::UIColor::colorWithWhite_alpha(1, 0.6));
        tipTextLayer_->setTextColor(oskit::ui::UIColor::lightGrayColor());
        tipTextLayer_->setNumberOfLines(1);
        tipTextLayer_->setLineBreakMode(oskit::ui::NSLineBreakMode::byTruncatingTail);
        tipTextLayer_->setFont(tipFont);
        addSubview(tipTextLayer_);
    }
    tipTextLayer_->setText("\xE2\x9D\x9D " + tipString_.value_or(""));
}

void ElasticTextView::setPlaceholder(std::optional<std::string> text)
{
    internalTextView_->setPlaceholder(std::move(text));
    internalTextView_->setNeedsDisplay();
}

// An empty field asks for its minimum height; a filled one accepts the size offered, since
// refreshHeight() governs its height.
oskit::ui::CGSize ElasticTextView::sizeThatFits(oskit::ui::CGSize size) const
{
    if (text().empty()) return {size.width, static_cast<double>(minHeight_)};
    return size;
}

bool ElasticTextView::becomeFirstResponder() { return internalTextView_->becomeFirstResponder(); }

bool ElasticTextView::resignFirstResponder() { return internalTextView_->resignFirstResponder(); }

bool ElasticTextView::handleTap(oskit::ui::CGPoint)
{
    internalTextView_->becomeFirstResponder();
    return true;
}

bool ElasticTextView::textViewShouldBeginEditing(oskit::ui::UITextView&)
{
    auto d = delegate();
    // Without a delegate, editing is allowed.
    return !d || d->elasticTextViewShouldBeginEditing(*this);
}

bool ElasticTextView::textViewShouldEndEditing(oskit::ui::UITextView&)
{
    auto d = delegate();
    return !d || d->elasticTextViewShouldEndEditing(*this);
}

void ElasticTextView::textViewDidBeginEditing(oskit::ui::UITextView&)
{
    if (auto d = delegate()) d->elasticTextViewDidBeginEditing(*this);
}

void ElasticTextView::textViewDidEndEditing(oskit::ui::UITextView&)
{
    if (auto d = delegate()) d->elasticTextViewDidEndEditing(*this);
}

bool ElasticTextView::textView_shouldChangeTextInRange_replacementText(oskit::ui::UITextView&, NSRange range,
                                                                       const std::string& text)
{
    auto d = delegate();
    if (!d) return true;
    // The delegate's answer to a lone newline has three cases. True means it was handled, so no
    // newline is inserted; false inserts it without a further question; no value passes it to the
    // general check below. Pasted text that merely contains a newline goes straight to that check.
    if (text == "\n") {
        if (const auto handled = d->elasticTextViewShouldReturn(*this)) return !*handled;
    }
    return d->elasticTextView_shouldChangeTextInRange_replacementText(*this, range, text);
}

void ElasticTextView::textViewDidChange(oskit::ui::UITextView&) { refreshHeight(); }

// Arrives through the owner link set with setOwner(), not through the text view delegate that
// measureLines() detaches.
void ElasticTextView::internalTextViewDidChangeSelection(ElasticTextViewInternal&)
{
    if (auto d = delegate()) d->elasticTextViewDidChangeSelection(*this);
}
