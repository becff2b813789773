/*
 * Shows the view of one child controller above a tab bar and swaps it when the selection changes.
 * Taps on the bar reach userSelected, which asks the delegate and then uses setSelectedIndex, the
 * same path code takes. Each swap brackets the view change with begin and end appearance calls,
 * but just while this controller itself is on screen. layoutSelected does the placing and does
 * nothing until the view is loaded, so tabs can be set earlier.
 */
#include "oskit/ui/UITabBarController.h"

#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITabBarItem.h"

namespace oskit::ui {

UITabBarController::UITabBarController() : tabBar_(std::make_shared<UITabBar>()) {}

void UITabBarController::loadView() {
  auto container = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
  container->setBackgroundColor(UIColor::whiteColor());
  // The view has to be set before layoutSelected, which returns early while none is loaded.
  setView(container);
  tabBar_->setSelectionHandler([this](size_t index) { userSelected(index); });
  container->addSubview(tabBar_);
  layoutSelected();
}

void UITabBarController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers) {
  bool shown = appearState() == AppearState::appeared;
  // The old child finishes disappearing while tabs_ still owns it; once tabs_ is replaced below,
  // the raw pointer may dangle.
  if (auto* old = selectedViewController(); old && shown) old->beginAppearanceTransition(false, false);
  UIViewController* old = selectedViewController();
  if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
  if (old && shown) old->endAppearanceTransition();
  for (auto& c : tabs_) c->removeFromParentViewController();
  tabs_ = std::move(controllers);
  std::vector<std::shared_ptr<UITabBarItem>> items;
  for (auto& c : tabs_) {
    addChildViewController(c);
    items.push_back(c->tabBarItem());
  }
  tabBar_->setItems(std::move(items));
  // A new set of tabs starts at the first one, in the controller and in the bar alike.
  selectedIndex_ = 0;
  tabBar_->setSelectedIndex(0);
  if (auto* now = selectedViewController(); now && shown) now->beginAppearanceTransition(true, false);
  layoutSelected();
  if (auto* now = selectedViewController(); now && shown) now->endAppearanceTransition();
}

UIViewController* UITabBarController::selectedViewController() const {
  return selectedIndex_ < tabs_.size() ? tabs_[selectedIndex_].get() : nullptr;
}

std::vector<UIViewController*> UITabBarController::appearanceChildren() const {
  if (auto* selected = selectedViewController()) return {selected};
  return {};
}

void UITabBarController::setSelectedIndex(size_t index) {
  // Beyond this check the old selection is known to exist, since tabs_ is not empty and
  // selectedIndex_ is set just to valid indexes.
  if (index >= tabs_.size() || index == selectedIndex_) return;
  bool shown = appearState() == AppearState::appeared;
  UIViewController* old = selectedViewController();
  UIViewController* now = tabs_[index].get();
  if (shown) {
    old->beginAppearanceTransition(false, false);
    now->beginAppearanceTransition(true, false);
  }
  if (old->isViewLoaded()) old->view()->removeFromSuperview();
  // Must change before layoutSelected, which places whichever controller this index names.
  selectedIndex_ = index;
  tabBar_->setSelectedIndex(index);
  layoutSelected();
  if (shown) {
    old->endAppearanceTransition();
    now->endAppearanceTransition();
  }
}

// A controller that is not among the tabs changes nothing.
void UITabBarController::setSelectedViewController(const UIViewController* controller) {
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].get() == controller) setSelectedIndex(i);
}

void UITabBarController::userSelected(size_t index) {
  if (index >= tabs_.size()) return;
  // Holds the controller alive in case a delegate call drops the last other reference to it.
  auto keep = shared_from_this();
  auto d = delegate();
  if (d && !d->tabBarController_shouldSelectViewController(*this, *tabs_[index])) return;
  setSelectedIndex(index);
  // Also sent when the tapped tab was already selected, although setSelectedIndex then does
  // nothing.
  if (d) d->tabBarController_didSelectViewController(*this, *tabs_[index]);
}

void UITabBarController::updateTabBarVisibility() {
  bool hidden = false;
  if (auto* nav = dynamic_cast<UINavigationController*>(selectedViewController())) {
    const auto& stack = nav->viewControllers();
    // Starts at 1 because the root was not pushed. One hiding controller anywhere above it is
    // enough, even if it is not on top.
    for (size_t i = 1; i < stack.size(); ++i) hidden = hidden || stack[i]->hidesBottomBarWhenPushed();
  }
  tabBar_->setHidden(hidden);
  layoutSelected();
}

void UITabBarController::layoutSelected() {
  if (!isViewLoaded()) return;
  CGRect b = view()->bounds();
  tabBar_->setFrame({{0, b.size.height - UITabBar::kHeight}, {b.size.width, UITabBar::kHeight}});
  UIViewController* selected = selectedViewController();
  if (!selected) return;
  // In a view 568 high the child gets 519 with the bar shown and 568 with it hidden.
  CGFloat height = b.size.height - (tabBar_->isHidden() ? 0 : UITabBar::kHeight);
  selected->view()->setFrame({{0, 0}, {b.size.width, height}});
  // Going below the bar keeps the bar on top for drawing and taps.
  if (selected->view()->superview() != view().get()) view()->insertSubview_belowSubview(selected->view(), tabBar_.get());
  if (auto* nav = dynamic_cast<UINavigationController*>(selected)) nav->layoutChildren();
}

}  // namespace oskit::ui
