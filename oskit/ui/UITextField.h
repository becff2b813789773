#pragma once
// A one-line text input: focus, typing through the delegate, an optional maximum length in
// UTF-16 units, secure entry, placeholder and the return key.
#include <memory>
#include <string>

#include "oskit/ui/PangoTextLayout.h"
#include "oskit/ui/UIControl.h"
#include "oskit/ui/UITextFieldDelegate.h"

namespace oskit::ui {

enum class UIReturnKeyType { defaultKey, go, google, join, next, route, search, send, yahoo, done, emergencyCall };
enum class UIKeyboardType { defaultType, asciiCapable, numbersAndPunctuation, URL, numberPad, phonePad, emailAddress };
enum class UITextFieldViewMode { never, whileEditing, unlessEditing, always };
enum class UITextBorderStyle { none, line, bezel, roundedRect };

class UITextField : public UIControl {
  OSKIT_CLASS(UITextField, UIControl)

 public:
  // The board framework's signals of a field ("signal.UITextField.<event>"), raised up the
  // responder chain after the delegate and the control actions have heard of the change.
  static constexpr const char* ACTIVATED = "ACTIVATED";
  static constexpr const char* DEACTIVATED = "DEACTIVATED";
  static constexpr const char* TEXT_CHANGED = "TEXT_CHANGED";
  static constexpr const char* RETURN = "RETURN";

  explicit UITextField(CGRect frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  const UIFont& font() const { return style_.font; }
  void setFont(const UIFont& font) { style_.font = font; }
  const UIColor& textColor() const { return style_.color; }
  void setTextColor(const UIColor& color) { style_.color = color; }
  NSTextAlignment textAlignment() const { return style_.alignment; }
  void setTextAlignment(NSTextAlignment a) { style_.alignment = a; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool on) { secure_ = on; }
  UIReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
  UIKeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }
  UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(UITextFieldViewMode mode) { clearButtonMode_ = mode; }
  UITextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(UITextBorderStyle style) { borderStyle_ = style; }
  // 0: no limit. Typing past the limit keeps only what fits.
  size_t maxLength() const { return maxLength_; }
  void setMaxLength(size_t units) { maxLength_ = units; }
  const std::shared_ptr<UIView>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<UIView> view);
  void setDelegate(std::weak_ptr<UITextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
  bool isEditing() const { return isFirstResponder(); }

  // Typing: what the keyboard does at the end of the text.
  void insertText(const std::string& text);
  void deleteBackward();
  // The return key: asks the delegate, then sends editing-did-end-on-exit.
  void pressReturnKey();
  // The clear button.
  void clearText();

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool handleTap(CGPoint point) override;
  std::string displayedText() const override { return text_.empty() ? placeholder_ : text_; }
  void layoutSubviews() override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  void replace(NSRange range, const std::string& replacement);

  std::string text_;
  std::string placeholder_;
  TextStyle style_;
  bool secure_ = false;
  UIReturnKeyType returnKeyType_ = UIReturnKeyType::defaultKey;
  UIKeyboardType keyboardType_ = UIKeyboardType::defaultType;
  UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::never;
  UITextBorderStyle borderStyle_ = UITextBorderStyle::none;
  size_t maxLength_ = 0;
  std::shared_ptr<UIView> leftView_;
  std::weak_ptr<UITextFieldDelegate> delegate_;
};

}  // namespace oskit::ui
