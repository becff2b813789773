#pragma once
// An alert or action sheet presented over the screen: title, message, text fields and buttons.
// A button dismisses the alert, then runs its action's handler.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/UIAlertAction.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::ui {

enum class UIAlertControllerStyle { actionSheet, alert };

class UIAlertController : public UIViewController {
  OSKIT_CLASS(UIAlertController, UIViewController)

 public:
  UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                    UIAlertControllerStyle style);
  static std::shared_ptr<UIAlertController> alertControllerWithTitle_message_preferredStyle(
      std::optional<std::string> title, std::optional<std::string> message, UIAlertControllerStyle style);

  const std::optional<std::string>& alertTitle() const { return alertTitle_; }
  const std::optional<std::string>& message() const { return message_; }
  // A shown alert's message changes in place (a countdown); an alert without one gains none.
  void setMessage(std::optional<std::string> message);
  UIAlertControllerStyle preferredStyle() const { return style_; }
  void addAction(std::shared_ptr<UIAlertAction> action);
  const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }
  void addTextFieldWithConfigurationHandler(const std::function<void(UITextField&)>& configure = {});
  const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }

  // What a tap on the action's button does.
  void performAction(const std::shared_ptr<UIAlertAction>& action);

  void loadView() override;
  // An alert keeps the orientation of the screen it covers.
  bool shouldAutorotate() const override { return false; }

 private:
  std::optional<std::string> alertTitle_;
  std::optional<std::string> message_;
  std::weak_ptr<UILabel> messageLabel_;
  UIAlertControllerStyle style_;
  std::vector<std::shared_ptr<UIAlertAction>> actions_;
  std::vector<std::shared_ptr<UITextField>> textFields_;
};

}  // namespace oskit::ui
