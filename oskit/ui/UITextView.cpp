/*
 * Edits and draws multi-line text inside a scroll view. insertText and deleteBackward act on
 * selected_ and go through replace, which asks the delegate, swaps the text, moves the caret and
 * reports the change. text_ holds the plain string and must equal the string of attributed_
 * whenever that is set. Changes to text, font or inset end in updateContentSize, so the scrollable
 * height follows the wrapped text.
 */
#include "oskit/ui/UITextView.h"

#include <cmath>

#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIKeyboard.h"

namespace oskit::ui {

namespace {
constexpr CGFloat kLinePadding = 5;  // the text container's own padding on both sides
}

UITextView::UITextView(CGRect frame) : UIScrollView(frame) {
  setBackgroundColor(UIColor::whiteColor());
  style_.font = UIFont::systemFontOfSize(12);
  style_.numberOfLines = 0;
  style_.lineBreakMode = NSLineBreakMode::byWordWrapping;
}

void UITextView::setText(std::string text) {
  text_ = std::move(text);
  attributed_.reset();
  // The caret goes to the end, since the old selection may not exist in the new text.
  selected_ = {oskit::Utf16Text::length(text_), 0};
  updateContentSize();
}

void UITextView::setAttributedText(std::optional<NSAttributedString> text) {
  attributed_ = std::move(text);
  text_ = attributed_ ? attributed_->string() : std::string();
  selected_ = {oskit::Utf16Text::length(text_), 0};
  updateContentSize();
}

void UITextView::setFont(const UIFont& font) {
  style_.font = font;
  updateContentSize();
}

void UITextView::setTextContainerInset(UIEdgeInsets inset) {
  inset_ = inset;
  updateContentSize();
}

void UITextView::setSelectedRange(NSRange range) {
  size_t length = oskit::Utf16Text::length(text_);
  range.location = std::min(range.location, length);
  // With 10 units, {8, 5} becomes {8, 2} and {12, 1} becomes {10, 0}; replace relies on this.
  range.length = std::min(range.length, length - range.location);
  selected_ = range;
}

void UITextView::setDelegate(std::weak_ptr<UITextViewDelegate> delegate) {
  delegate_ = delegate;
  // The same object also serves as scroll delegate; an expired pointer leaves both without one.
  UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
}

NSAttributedString UITextView::content() const { return attributed_ ? *attributed_ : NSAttributedString(text_); }

void UITextView::replace(NSRange range, const std::string& replacement) {
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textView_shouldChangeTextInRange_replacementText(*this, range, replacement)) return;
  text_ = oskit::Utf16Text::prefix(text_, range.location) + replacement +
          oskit::Utf16Text::suffixFrom(text_, range.location + range.length);
  // Typed text loses the attributes; the platform's typing attributes are the view's font and colour.
  attributed_.reset();
  // Caret after the new text: replacing {3, 2} with three units gives {6, 0}.
  selected_ = {range.location + oskit::Utf16Text::length(replacement), 0};
  updateContentSize();
  if (auto d = delegate()) d->textViewDidChange(*this);
}

void UITextView::insertText(const std::string& text) {
  if (!editable_ || text.empty()) return;
  replace(selected_, text);
}

void UITextView::deleteBackward() {
  if (!editable_) return;
  // A selection is deleted whole, before any step back by one character.
  if (selected_.length > 0) return replace(selected_, "");
  if (selected_.location == 0) return;
  std::string before = oskit::Utf16Text::prefix(text_, selected_.location);
  size_t length = oskit::Utf16Text::length(before);
  size_t removed = length - oskit::Utf16Text::length(oskit::Utf16Text::prefix(before, length - 1));
  replace({selected_.location - removed, removed}, "");
}

bool UITextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  if (!UIScrollView::becomeFirstResponder()) return false;
  UIKeyboard::textInputDidBeginEditing();
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  return true;
}

bool UITextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  // Forced ending asks the delegate but overrides a refusal.
  if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this) && !isForcingEndEditing()) return false;
  UIScrollView::resignFirstResponder();
  UIKeyboard::textInputDidEndEditing();
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  return true;
}

bool UITextView::handleTap(CGPoint) {
  becomeFirstResponder();
  return true;
}

CGSize UITextView::sizeThatFits(CGSize size) const {
  CGFloat width = size.width > 0 ? size.width : bounds().size.width;
  // Must match the width in drawRect, or the measured lines would wrap differently from the drawn
  // ones. 320 wide with side insets of 8 leaves 320 - 16 - 10 = 294.
  CGFloat textWidth = std::max(0.0, width - inset_.left - inset_.right - 2 * kLinePadding);
  // Empty text still takes one line, so the height does not collapse to the insets.
  CGFloat height = text_.empty() ? style_.font.lineHeight() : PangoTextLayout(content(), style_, textWidth).size().height;
  return {width, std::ceil(height + inset_.top + inset_.bottom)};
}

// A zero width makes sizeThatFits use the current bounds.
void UITextView::updateContentSize() { setContentSize({bounds().size.width, sizeThatFits({0, 0}).height}); }

// Bounds may have changed width since the last measure, and with it the wrapping.
void UITextView::layoutSubviews() { updateContentSize(); }

void UITextView::drawRect(CGContext& context, CGRect rect) const {
  if (text_.empty()) return;
  CGFloat x = inset_.left + kLinePadding;
  CGRect box{{x, inset_.top}, {std::max(0.0, bounds().size.width - x - inset_.right - kLinePadding), 0}};
  box.size.height = contentSize().height;
  context.drawText_inRect(content(), box, style_);
}

}  // namespace oskit::ui
