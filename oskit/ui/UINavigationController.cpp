/*
 * Keeps a stack of child controllers and shows the view of the last one under the bar. Push, pop
 * and replace all work out a new stack and hand it to one transition routine, which updates the
 * stack and the bar at once, then swaps the views and runs the appearance calls. The rest, such as
 * removing the old view and letting go of the controllers that left, waits in a closure given to
 * the transition scheduler. The stack and the bar's items must stay in step, one item for each
 * controller in the same order.
 */
#include "oskit/ui/UINavigationController.h"

#include <algorithm>

#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITransitionScheduler.h"

namespace oskit::ui {

UINavigationController::UINavigationController()
    : navigationBar_(std::make_shared<UINavigationBar>()) {}

UINavigationController::UINavigationController(const std::shared_ptr<UIViewController>& root)
    : UINavigationController() {
  // The root goes straight onto the stack: a transition needs shared_from_this(), which does not
  // work inside a constructor. The bar gets its items when the view loads.
  if (root) {
    stack_.push_back(root);
    addChildViewController(root);
  }
}

void UINavigationController::loadView() {
  auto container = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
  container->setBackgroundColor(UIColor::whiteColor());
  setView(container);
  navigationBar_->setBackAction([this] { popViewControllerAnimated(true); });
  if (!stack_.empty()) container->addSubview(stack_.back()->view());
  // Added after the content so that the bar lies over it.
  container->addSubview(navigationBar_);
  layoutChildren();
  syncBarItems();
}

UIViewController* UINavigationController::visibleViewController() const {
  UIViewController* top = topViewController();
  while (top && top->presentedViewController()) top = top->presentedViewController().get();
  return top;
}

// Only the top controller is given for appearance calls; those lower in the stack are not on
// screen.
std::vector<UIViewController*> UINavigationController::appearanceChildren() const {
  if (auto* top = topViewController()) return {top};
  return {};
}

CGRect UINavigationController::contentFrame() const {
  // Asking for the view needs a non-const object, hence the cast.
  CGRect b = const_cast<UINavigationController*>(this)->view()->bounds();
  // A shown bar takes 20 + 44 = 64 points, so a view 568 high leaves 504 for the content. With the
  // bar hidden the content starts at 0, under the status bar.
  CGFloat top = navigationBarHidden_ ? 0 : UINavigationBar::kStatusBarHeight + UINavigationBar::kHeight;
  return {{0, top}, {b.size.width, std::max(0.0, b.size.height - top)}};
}

void UINavigationController::layoutChildren() {
  if (!isViewLoaded()) return;
  CGRect b = view()->bounds();
  navigationBar_->setFrame({{0, UINavigationBar::kStatusBarHeight}, {b.size.width, UINavigationBar::kHeight}});
  navigationBar_->setHidden(navigationBarHidden_);
  view()->bringSubviewToFront(navigationBar_.get());
  CGRect content = contentFrame();
  // Only a view that is already loaded is resized, so a layout never loads the top controller's
  // view early.
  if (auto* top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(content);
}

void UINavigationController::setNavigationBarHidden_animated(bool hidden, bool) {
  navigationBarHidden_ = hidden;
  layoutChildren();
}

void UINavigationController::syncBarItems() {
  std::vector<std::shared_ptr<UINavigationItem>> items;
  for (auto& c : stack_) items.push_back(c->navigationItem());
  navigationBar_->setItems(std::move(items));
  if (auto* tabs = tabBarController()) tabs->updateTabBarVisibility();
}

// Every change after construction goes through here. The controller must be owned by a shared_ptr,
// as the closure below keeps it alive until the transition has finished.
void UINavigationController::transition(std::vector<std::shared_ptr<UIViewController>> newStack, bool animated) {
  auto keep = std::static_pointer_cast<UINavigationController>(shared_from_this());
  std::shared_ptr<UIViewController> oldTop = stack_.empty() ? nullptr : stack_.back();
  std::shared_ptr<UIViewController> newTop = newStack.empty() ? nullptr : newStack.back();
  // Done for the kept controllers as well as the new ones, and before the new top's view is used,
  // so that it already has its parent.
  for (auto& c : newStack) addChildViewController(c);
  std::vector<std::shared_ptr<UIViewController>> removed;
  // Must run before the stack is replaced, as it compares the old one with the new.
  for (auto& c : stack_)
    if (std::find(newStack.begin(), newStack.end(), c) == newStack.end()) removed.push_back(c);
  stack_ = std::move(newStack);
  syncBarItems();
  // Only controllers below the top changed: no view is swapped, there are no appearance calls and
  // the delegate is not told, but the removed ones are still let go.
  if (oldTop == newTop) {
    for (auto& c : removed) c->removeFromParentViewController();
    didRemoveViewControllers(removed);
    return;
  }

  // Taken once and captured, so that each begin call gets its matching end call even if this
  // controller's state changes in between.
  bool shown = isViewLoaded() && (appearState() == AppearState::appeared || appearState() == AppearState::appearing);
  if (shown && oldTop) oldTop->beginAppearanceTransition(false, animated);
  if (newTop) {
    newTop->view()->setFrame(contentFrame());
    if (shown) newTop->beginAppearanceTransition(true, animated);
    if (isViewLoaded()) {
      view()->addSubview(newTop->view());
      view()->bringSubviewToFront(navigationBar_.get());
    }
    if (auto d = delegate()) d->navigationController_willShowViewController_animated(*this, *newTop, animated);
  }
  // A count, not a flag: a second change may start before the first has finished, and
  // isTransitioning() must stay true until both are done.
  ++transitioning_;
  UITransitionScheduler::finish(animated, [keep, oldTop, newTop, removed, shown, animated] {
    --keep->transitioning_;
    // The stack may have changed again by now. If the old top is back on top, or its view has
    // moved to another parent, its view must stay where it is.
    if (oldTop && oldTop.get() != keep->topViewController() && oldTop->isViewLoaded() &&
        oldTop->view()->superview() == keep->view().get())
      oldTop->view()->removeFromSuperview();
    if (shown && oldTop) oldTop->endAppearanceTransition();
    if (shown && newTop) newTop->endAppearanceTransition();
    for (auto& c : removed) c->removeFromParentViewController();
    if (newTop) {
      keep->didShowViewController(*newTop, animated);
      if (auto d = keep->delegate()) d->navigationController_didShowViewController_animated(*keep, *newTop, animated);
    }
    if (!removed.empty()) keep->didRemoveViewControllers(removed);
  });
}

void UINavigationController::setViewControllers_animated(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                         bool animated) {
  transition(std::move(controllers), animated);
}

void UINavigationController::pushViewController_animated(const std::shared_ptr<UIViewController>& controller,
                                                         bool animated) {
  // A controller can be in the stack only once; pushing null or one already there does nothing.
  if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
  auto next = stack_;
  next.push_back(controller);
  transition(std::move(next), animated);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
  // The root is never popped; the result is then null.
  if (stack_.size() < 2) return nullptr;
  auto popped = stack_.back();
  auto next = stack_;
  next.pop_back();
  transition(std::move(next), animated);
  return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.size() < 2) return {};
  return popToViewController_animated(stack_.front().get(), animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController_animated(
    const UIViewController* controller, bool animated) {
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == controller; });
  // Nothing to pop when the controller is not in the stack or is already on top.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  // Copied before the transition replaces the stack. With A, B, C and a pop to A, the stack
  // becomes A and the result is B, C, lowest first.
  std::vector<std::shared_ptr<UIViewController>> popped(it + 1, stack_.end());
  transition(std::vector<std::shared_ptr<UIViewController>>(stack_.begin(), it + 1), animated);
  return popped;
}

}  // namespace oskit::ui
