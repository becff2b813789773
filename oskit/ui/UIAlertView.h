#pragma once
// The older alert with a delegate: buttons numbered from the cancel button (0, when there is
// one) through the other buttons; shown over the key window's topmost controller, else over the
// highest window's that has one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/UIAlertController.h"

namespace oskit::ui {

class UIAlertView;

class UIAlertViewDelegate {
 public:
  virtual ~UIAlertViewDelegate() = default;
  virtual void alertView_clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {}
  virtual void alertView_didDismissWithButtonIndex(UIAlertView& alertView, long buttonIndex) {}
};

enum class UIAlertViewStyle { defaultStyle, secureTextInput, plainTextInput, loginAndPasswordInput };

class UIAlertView : public std::enable_shared_from_this<UIAlertView> {
 public:
  UIAlertView(std::optional<std::string> title, std::optional<std::string> message,
              std::weak_ptr<UIAlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles);

  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  UIAlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(UIAlertViewStyle style) { style_ = style; }
  const std::optional<std::string>& message() const { return message_; }
  // Also changes the message of the alert on show.
  void setMessage(std::optional<std::string> message);
  long addButtonWithTitle(std::string title);
  long numberOfButtons() const { return static_cast<long>(titles_.size()); }
  std::string buttonTitleAtIndex(long index) const;
  long cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
  // The text fields of the input styles, once shown.
  std::shared_ptr<UITextField> textFieldAtIndex(size_t index) const;
  bool isVisible() const { return controller_ != nullptr; }

  void show();
  void dismissWithClickedButtonIndex_animated(long index, bool animated);

 private:
  void clicked(long index);

  std::optional<std::string> title_, message_;
  std::weak_ptr<UIAlertViewDelegate> delegate_;
  std::vector<std::string> titles_;
  bool hasCancel_ = false;
  long tag_ = 0;
  UIAlertViewStyle style_ = UIAlertViewStyle::defaultStyle;
  std::shared_ptr<UIAlertController> controller_;
};

}  // namespace oskit::ui
