#pragma once
// The shared edit menu: items shown over (or under) a target rectangle for the first responder,
// which decides which items it offers and performs the chosen one.
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

struct UIMenuItem {
  std::string title;
  std::string action;
};

enum class UIMenuControllerArrowDirection { defaultDirection, up, down, left, right };

class UIMenuController {
 public:
  static constexpr CGFloat kHeight = 36;
  static constexpr CGFloat kArrowHeight = 10;

  static UIMenuController& sharedMenuController();

  const std::vector<UIMenuItem>& menuItems() const { return items_; }
  void setMenuItems(std::vector<UIMenuItem> items) { items_ = std::move(items); }
  void setTargetRect_inView(CGRect rect, UIView* view);
  UIMenuControllerArrowDirection arrowDirection() const { return arrow_; }
  void setArrowDirection(UIMenuControllerArrowDirection arrow) { arrow_ = arrow; }
  void setMenuVisible_animated(bool visible, bool animated);
  bool isMenuVisible() const { return menuView_ != nullptr; }
  // In window coordinates; zero height when an upward menu has no room above its target.
  CGRect menuFrame() const { return frame_; }
  // The titles shown now (those the first responder offers).
  std::vector<std::string> visibleTitles() const;

 private:
  void show();
  void hide();

  std::vector<UIMenuItem> items_;
  std::vector<UIMenuItem> shown_;
  std::weak_ptr<UIResponder> targetView_;
  CGRect targetRect_;
  UIMenuControllerArrowDirection arrow_ = UIMenuControllerArrowDirection::defaultDirection;
  CGRect frame_;
  std::shared_ptr<UIView> menuView_;
};

}  // namespace oskit::ui
