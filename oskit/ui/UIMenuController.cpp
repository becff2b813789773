/*
 * Builds the edit menu as a plain view holding a row of buttons and adds it to the target's
 * window. Showing first hides any earlier menu, then asks the first responder which items it can
 * perform, measures those, places the row by the target rectangle and wires each button to the
 * responder. The list of shown items, the frame and the menu view are set by showing and cleared
 * together by hiding.
 */
#include "oskit/ui/UIMenuController.h"

#include "oskit/ui/NSStringDrawing.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UIWindow.h"

namespace oskit::ui {

namespace {
const UIFont kFont = UIFont::systemFontOfSize(14);
constexpr CGFloat kItemPadding = 12;
}  // namespace

UIMenuController& UIMenuController::sharedMenuController() {
  static UIMenuController controller;
  return controller;
}

void UIMenuController::setTargetRect_inView(CGRect rect, UIView* view) {
  // The target is held weakly, so a menu setting never keeps a view alive; once the view is gone,
  // showing does nothing.
  targetView_ = view ? view->weak_from_this() : std::weak_ptr<UIResponder>();
  targetRect_ = rect;
}

std::vector<std::string> UIMenuController::visibleTitles() const {
  std::vector<std::string> titles;
  for (const auto& item : shown_) titles.push_back(item.title);
  return titles;
}

void UIMenuController::setMenuVisible_animated(bool visible, bool) {
  // Hiding first makes a second show rebuild the menu from the current items, target and responder
  // instead of adding to the old list.
  hide();
  if (visible) show();
}

void UIMenuController::hide() {
  if (menuView_) menuView_->removeFromSuperview();
  menuView_.reset();
  shown_.clear();
  frame_ = {};
}

void UIMenuController::show() {
  auto target = std::dynamic_pointer_cast<UIView>(targetView_.lock());
  UIResponder* responder = UIResponder::currentFirstResponder();
  UIWindow* window = target ? target->window() : nullptr;
  if (!target || !responder || !window) return;
  for (const auto& item : items_)
    if (responder->canPerformAction(item.action)) shown_.push_back(item);
  if (shown_.empty()) return;

  CGFloat width = 0;
  for (const auto& item : shown_) width += NSStringDrawing::sizeWithFont(item.title, kFont).width + 2 * kItemPadding;
  CGRect anchor = target->convertRect_toView(targetRect_, window);
  // Only the up arrow puts the menu under the target; all other directions put it above.
  bool below = arrow_ == UIMenuControllerArrowDirection::up;
  // Centred on the target but kept 4 points inside the window. In a 320 wide window a 100 wide
  // menu over a target centred at 20 would start at -30, so it starts at 4. The inner max keeps
  // the clamp's upper bound from falling below its lower one when the menu is wider than the
  // window.
  CGFloat x = std::clamp(anchor.midX() - width / 2, 4.0, std::max(4.0, window->bounds().size.width - width - 4));
  CGFloat y = below ? anchor.maxY() + kArrowHeight : anchor.minY() - kArrowHeight - kHeight;
  // Above the target there must be room below the status bar, else the menu gets no height.
  if (!below && y < UINavigationBar::kStatusBarHeight) {
    frame_ = {{x, anchor.minY()}, {width, 0}};
    return;
  }
  frame_ = {{x, y}, {width, kHeight}};
  menuView_ = std::make_shared<UIView>(frame_);
  menuView_->setBackgroundColor(UIColor::colorWithWhite_alpha(0.1, 0.9));
  menuView_->layer().cornerRadius = 6;
  CGFloat left = 0;
  std::weak_ptr<UIResponder> weakResponder = responder->weak_from_this();
  for (const auto& item : shown_) {
    CGFloat w = NSStringDrawing::sizeWithFont(item.title, kFont).width + 2 * kItemPadding;
    auto button = std::make_shared<UIButton>(CGRectMake(left, 0, w, kHeight));
    button->setTitle_forState(item.title, UIControlStateNormal);
    button->titleLabel()->setFont(kFont);
    std::string action = item.action;
    button->addTarget_action_forControlEvents(
        [this, weakResponder, action](UIControl&) {
          hide();
          if (auto r = weakResponder.lock()) r->performAction(action);
        },
        UIControlEventTouchUpInside);
    menuView_->addSubview(button);
    left += w;
  }
  window->addSubview(menuView_);
}

}  // namespace oskit::ui
