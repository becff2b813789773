/*
 * Keeps a plain string, an optional styled string, one base style and a selection side by side,
 * and reports editing to a delegate it does not own. Input reaches it as UIKeyInput calls once it
 * is first responder, which the editable flag governs. Font, colour and alignment live together in
 * the base style, so their getters read from it and not from the styled string.
 */
#pragma once
// A multi-line, scrolling text input. Typing goes in at the selection (the end unless set).
#include <memory>
#include <string>

#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/PangoTextLayout.h"
#include "oskit/ui/UIKeyInput.h"
#include "oskit/ui/UIScrollView.h"
#include "oskit/ui/UITextField.h"

namespace oskit::ui {

class UITextView;

// The should methods answer true and the did methods do nothing by default, so a delegate
// overrides just the decisions and notices it cares about.
class UITextViewDelegate : public UIScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(UITextView& textView) { return true; }
  virtual void textViewDidBeginEditing(UITextView& textView) {}
  virtual bool textViewShouldEndEditing(UITextView& textView) { return true; }
  virtual void textViewDidEndEditing(UITextView& textView) {}
  virtual bool textView_shouldChangeTextInRange_replacementText(UITextView& textView, NSRange range,
                                                                 const std::string& text) {
    return true;
  }
  virtual void textViewDidChange(UITextView& textView) {}
};

class UITextView : public UIScrollView, public UIKeyInput {
  OSKIT_CLASS(UITextView, UIScrollView)

 public:
  explicit UITextView(CGRect frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::optional<NSAttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(std::optional<NSAttributedString> text);
  const UIFont& font() const { return style_.font; }
  void setFont(const UIFont& font);
  const UIColor& textColor() const { return style_.color; }
  // Stores the colour without asking for layout or redraw, because drawing reads the current state
  // each time a picture is taken.
  void setTextColor(const UIColor& c) { style_.color = c; }
  NSTextAlignment textAlignment() const { return style_.alignment; }
  void setTextAlignment(NSTextAlignment a) { style_.alignment = a; }
  bool isEditable() const { return editable_; }
  // This flag is what canBecomeFirstResponder answers. Changing it does not itself end editing
  // that is under way.
  void setEditable(bool on) { editable_ = on; }
  UIReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
  UIEdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(UIEdgeInsets inset);
  // In UTF-16 units.
  NSRange selectedRange() const { return selected_; }
  void setSelectedRange(NSRange range);
  void setDelegate(std::weak_ptr<UITextViewDelegate> delegate);
  // Gives null when no delegate was set or when it has since been destroyed, so check the result
  // before use.
  std::shared_ptr<UITextViewDelegate> delegate() const { return delegate_.lock(); }

  // UIKeyInput: typing replaces the selection.
  void insertText(const std::string& text) override;
  void deleteBackward() override;

  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool handleTap(CGPoint point) override;
  CGSize sizeThatFits(CGSize size) const override;
  std::string displayedText() const override { return text_; }
  void layoutSubviews() override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  void replace(NSRange range, const std::string& replacement);
  NSAttributedString content() const;
  void updateContentSize();

  std::string text_;
  std::optional<NSAttributedString> attributed_;
  TextStyle style_;
  bool editable_ = true;
  UIReturnKeyType returnKeyType_ = UIReturnKeyType::defaultKey;
  UIEdgeInsets inset_{8, 0, 8, 0};
  // Counted in UTF-16 units while text_ holds bytes, so convert before indexing: in UTF-8 an é is
  // two bytes but one unit.
  NSRange selected_;
  // Weak, so a controller that owns this view can be its delegate without the two keeping each
  // other alive.
  std::weak_ptr<UITextViewDelegate> delegate_;
};

}  // namespace oskit::ui
