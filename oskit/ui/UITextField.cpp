/*
 * Runs a one-line text field. Typing and deletion meet in replace, which clamps the range, cuts to
 * the limit, asks the delegate and only then changes the text, followed by the editing-changed
 * action and the TEXT_CHANGED signal. Focus changes follow the same pattern of asking the
 * delegate, acting, then telling the keyboard, delegate, control actions and signal in that order.
 * Lengths and ranges count UTF-16 units, though the text itself is stored as std::string.
 */
#include "oskit/ui/UITextField.h"

#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIKeyboard.h"

namespace oskit::ui {

namespace {
const UIColor kPlaceholderColor = UIColor::colorWithRGBHex(0xC7C7CD);

std::string bullets(size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += "\u2022";
  return out;
}
}  // namespace

UITextField::UITextField(CGRect frame) : UIControl(frame) {
  setOpaque(false);
  style_.font = UIFont::systemFontOfSize(17);
  style_.numberOfLines = 1;
  style_.lineBreakMode = NSLineBreakMode::byClipping;
}

// Unlike typing, this asks no delegate and sends no action or signal.
void UITextField::setText(std::string text) {
  // Text set by the program is cut to the limit too, so the limit always holds.
  if (maxLength_ > 0) text = oskit::Utf16Text::prefix(text, maxLength_);
  text_ = std::move(text);
}

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  if (leftView_) addSubview(leftView_);
}

void UITextField::replace(NSRange range, const std::string& replacement) {
  size_t length = oskit::Utf16Text::length(text_);
  range.location = std::min(range.location, length);
  range.length = std::min(range.length, length - range.location);
  std::string inserted = replacement;
  if (maxLength_ > 0) {
    // Room left once the replaced units are gone: limit 5, 4 units, 1 replaced gives 5 - 3 = 2.
    // The comparison keeps the unsigned subtraction from wrapping when the text is already over
    // the limit.
    size_t room = maxLength_ > length - range.length ? maxLength_ - (length - range.length) : 0;
    inserted = oskit::Utf16Text::prefix(inserted, room);
    // Nothing fits, so stop before the delegate hears of it; a deletion, with an empty
    // replacement, goes on.
    if (inserted.empty() && !replacement.empty()) return;
  }
  if (auto d = delegate(); d && !d->textField_shouldChangeCharactersInRange_replacementString(*this, range, inserted))
    return;
  text_ = oskit::Utf16Text::prefix(text_, range.location) + inserted +
          oskit::Utf16Text::suffixFrom(text_, range.location + range.length);
  sendActionsForControlEvents(UIControlEventEditingChanged);
  sendUISignal(TEXT_CHANGED);
}

void UITextField::insertText(const std::string& text) {
  if (text.empty()) return;
  replace({oskit::Utf16Text::length(text_), 0}, text);
}

void UITextField::deleteBackward() {
  if (text_.empty()) return;
  // One character: both units of a surrogate pair go together.
  size_t length = oskit::Utf16Text::length(text_);
  std::string rest = oskit::Utf16Text::prefix(text_, length - 1);
  // For "a" plus an emoji, 3 units, the prefix of 2 drops the half pair and keeps 1, so removed is
  // 2 and the range is {1, 2}.
  size_t removed = length - oskit::Utf16Text::length(rest);
  replace({length - removed, removed}, "");
}

void UITextField::pressReturnKey() {
  // Handlers below may drop the last other reference to the field.
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
  sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
  sendUISignal(RETURN);
}

void UITextField::clearText() {
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
  text_.clear();
  sendActionsForControlEvents(UIControlEventEditingChanged);
  sendUISignal(TEXT_CHANGED);
}

bool UITextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  if (!UIControl::becomeFirstResponder()) return false;
  UIKeyboard::textInputDidBeginEditing();
  // Locked afresh, as the calls above may have released the delegate.
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(UIControlEventEditingDidBegin);
  sendUISignal(ACTIVATED);
  return true;
}

bool UITextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  // The delegate is asked even when the end is forced, but its refusal then has no effect.
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this) && !isForcingEndEditing()) return false;
  UIControl::resignFirstResponder();
  UIKeyboard::textInputDidEndEditing();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(UIControlEventEditingDidEnd);
  sendUISignal(DEACTIVATED);
  return true;
}

bool UITextField::handleTap(CGPoint) {
  if (isEnabled()) becomeFirstResponder();
  // Taken even when disabled, so the tap does not climb to the views around the field.
  return true;
}

void UITextField::layoutSubviews() {
  if (leftView_) {
    CGRect f = leftView_->frame();
    leftView_->setFrame({{0, (bounds().size.height - f.size.height) / 2}, f.size});
  }
}

void UITextField::drawRect(CGContext& context, CGRect rect) const {
  if (borderStyle_ == UITextBorderStyle::roundedRect || borderStyle_ == UITextBorderStyle::line) {
    context.setStrokeColor(UIColor::colorWithRGBHex(0xCCCCCC));
    context.setLineWidth(1);
    context.beginPath();
    context.addRoundedRect(rect.insetBy(0.5, 0.5), borderStyle_ == UITextBorderStyle::roundedRect ? 5 : 0);
    context.strokePath();
  }
  // Text starts after the left view, or 7 in from the edge with a border style, 0 without.
  CGFloat left = leftView_ ? leftView_->frame().maxX() : (borderStyle_ == UITextBorderStyle::none ? 0 : 7);
  CGRect box{{rect.minX() + left, rect.minY()}, {rect.size.width - left, rect.size.height}};
  bool showPlaceholder = text_.empty();
  std::string shown = showPlaceholder ? placeholder_ : secure_ ? bullets(oskit::Utf16Text::length(text_)) : text_;
  if (shown.empty()) return;
  TextStyle style = style_;
  if (showPlaceholder) style.color = kPlaceholderColor;
  NSAttributedString text(shown);
  CGFloat height = PangoTextLayout(text, style, box.size.width).size().height;
  context.saveGState();
  context.clipToRect(box);
  // Centred on the measured height: a 20-high line in a 44-high box starts at 12.
  context.drawText_inRect(text, {{box.minX(), box.midY() - height / 2}, {box.size.width, height}}, style);
  context.restoreGState();
}

}  // namespace oskit::ui
