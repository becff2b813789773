#pragma once
#include <functional>
#include <memory>
#include <string>

namespace oskit::ui {

enum class UIAlertActionStyle { defaultStyle, cancel, destructive };

class UIAlertAction {
 public:
  using Handler = std::function<void(UIAlertAction&)>;

  UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler)
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
  static std::shared_ptr<UIAlertAction> actionWithTitle_style_handler(std::string title, UIAlertActionStyle style,
                                                                      Handler handler = {}) {
    return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
  }

  const std::string& title() const { return title_; }
  UIAlertActionStyle style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  void perform() {
    if (handler_) handler_(*this);
  }

 private:
  std::string title_;
  UIAlertActionStyle style_;
  Handler handler_;
  bool enabled_ = true;
};

}  // namespace oskit::ui
