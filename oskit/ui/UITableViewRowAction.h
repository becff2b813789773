/*
 * Holds the title, colour and handler of one swipe button. It is plain data with a callback: it
 * draws nothing itself, and perform passes the row on to the handler.
 */
#pragma once
// A button shown when a row is swiped to the left.
#include <functional>
#include <optional>
#include <string>

#include "oskit/ui/NSIndexPath.h"
#include "oskit/ui/UIColor.h"

namespace oskit::ui {

enum class UITableViewRowActionStyle { defaultStyle, destructive, normal };

class UITableViewRowAction {
 public:
  using Handler = std::function<void(UITableViewRowAction&, NSIndexPath)>;

  UITableViewRowAction(UITableViewRowActionStyle style, std::string title, Handler handler)
      : style_(style), title_(std::move(title)), handler_(std::move(handler)) {}
  static std::shared_ptr<UITableViewRowAction> rowActionWithStyle_title_handler(UITableViewRowActionStyle style,
                                                                                std::string title, Handler handler) {
    return std::make_shared<UITableViewRowAction>(style, std::move(title), std::move(handler));
  }

  UITableViewRowActionStyle style() const { return style_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  // A colour set by the caller wins over the style. Otherwise normal is grey, while the default
  // and destructive styles share the same red.
  UIColor backgroundColor() const {
    if (background_) return *background_;
    return style_ == UITableViewRowActionStyle::normal ? UIColor::colorWithRGBHex(0xC7C7CC)
                                                       : UIColor::colorWithRGBHex(0xFF3B30);
  }
  void setBackgroundColor(UIColor color) { background_ = color; }
  // Calling an empty std::function throws, so an action without a handler does nothing. The
  // handler receives the action itself, so one handler can serve several actions.
  void perform(NSIndexPath indexPath) {
    if (handler_) handler_(*this, indexPath);
  }

 private:
  UITableViewRowActionStyle style_;
  std::string title_;
  Handler handler_;
  // Empty until set, so the colour follows the style.
  std::optional<UIColor> background_;
};

}  // namespace oskit::ui
