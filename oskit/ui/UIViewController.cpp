/*
 * Runs a controller's life cycle as a small state machine and keeps the links between controllers
 * in step. view() makes the view on first use; beginAppearanceTransition and
 * endAppearanceTransition then move the controller, and the children whose views lie inside its
 * own, between the appearance states. Presenting records the link on the outermost container,
 * opens the transitions, and closes them in a callback given to UITransitionScheduler; dismissing
 * undoes this the same way. Several methods call shared_from_this, so an instance must already be
 * owned by a shared_ptr when they run.
 */
#include "oskit/ui/UIViewController.h"

#include <algorithm>

#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITabBarItem.h"
#include "oskit/ui/UITransitionScheduler.h"
#include "oskit/ui/UIWindow.h"

namespace oskit::ui {

namespace {
// One pair serves the whole process; an empty function means that no hook is called.
struct Hooks {
  UIViewController::PresentHook present;
  UIViewController::DismissHook dismiss;
};
Hooks& hooks() {
  static Hooks h;
  return h;
}
}  // namespace

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() {
  // The view may outlive the controller or already belong to another one, so the back pointer is
  // cleared only if it still names this object.
  if (view_ && view_->owningViewController() == this) view_->setOwningViewController(nullptr);
  // Children can be held elsewhere too, and their raw parent pointer would dangle.
  for (auto& child : children_) child->parent_ = nullptr;
}

void UIViewController::setPresentationHooks(PresentHook present, DismissHook dismiss) {
  hooks() = {std::move(present), std::move(dismiss)};
}

const std::shared_ptr<UIView>& UIViewController::view() {
  if (!view_) {
    loadView();
    // Catches a loadView override that leaves the view unset. Such an override must not call
    // view(), which would find view_ still null and call loadView again.
    if (!view_) view_ = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    view_->setOwningViewController(this);
    // Comes last, with view_ set, so a viewDidLoad that calls view() gets this view instead of
    // loading a second time.
    viewDidLoad();
  }
  return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
  // Letting go of the old view before claiming the new one keeps the owner right even when the
  // same view is set again.
  if (view_ && view_->owningViewController() == this) view_->setOwningViewController(nullptr);
  view_ = std::move(view);
  if (view_) view_->setOwningViewController(this);
}

void UIViewController::loadView() { setView(std::make_shared<UIView>(UIScreen::mainScreen().bounds())); }

// A child counts only if its view is loaded and hangs below this controller's view, so one that is
// added but not on display gets no appearance calls. Testing isViewLoaded first avoids loading a
// view just to ask.
std::vector<UIViewController*> UIViewController::appearanceChildren() const {
  std::vector<UIViewController*> shown;
  for (const auto& child : children_)
    if (child->isViewLoaded() && view_ && child->view_->isDescendantOfView(view_.get())) shown.push_back(child.get());
  return shown;
}

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // The callbacks below may drop the last outside reference to this controller.
  auto keep = shared_from_this();
  // A repeated call in the same direction does nothing. The opposite direction is let through
  // midway: appearing turns into disappearing, and the end call that follows reports
  // viewDidDisappear.
  if (appearing && (appearState_ == AppearState::appeared || appearState_ == AppearState::appearing)) return;
  if (!appearing && (appearState_ == AppearState::disappeared || appearState_ == AppearState::disappearing)) return;
  transitionAnimated_ = animated;
  // Loads the view before the state changes, so viewDidLoad comes ahead of viewWillAppear.
  view();
  appearState_ = appearing ? AppearState::appearing : AppearState::disappearing;
  if (appearing) viewWillAppear(animated);
  else viewWillDisappear(animated);
  // The list is built after this controller's own callback, so a child view added there is
  // included.
  for (UIViewController* child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition() {
  auto keep = shared_from_this();
  if (appearState_ == AppearState::appearing) {
    // The state changes before the callback, so isVisible() is already true inside viewDidAppear.
    appearState_ = AppearState::appeared;
    viewDidAppear(transitionAnimated_);
  } else if (appearState_ == AppearState::disappearing) {
    appearState_ = AppearState::disappeared;
    viewDidDisappear(transitionAnimated_);
  } else {
    // No transition is open, as on a second end call, so the children are not told either.
    return;
  }
  for (UIViewController* child : appearanceChildren()) child->endAppearanceTransition();
}

void UIViewController::setTitle(std::string title) {
  title_ = std::move(title);
  navigationItem()->setTitle(title_);
}

const std::shared_ptr<UINavigationItem>& UIViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<UINavigationItem>(title_);
  return navigationItem_;
}

const std::shared_ptr<UITabBarItem>& UIViewController::tabBarItem() {
  // setTitle does not touch this item, so it keeps the title held when it was first made.
  if (!tabBarItem_) tabBarItem_ = std::make_shared<UITabBarItem>(title_, nullptr, 0);
  return tabBarItem_;
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
  if (!child || child.get() == this || child->parent_ == this) return;
  // Leaving the old parent first keeps the child out of two children_ lists.
  child->removeFromParentViewController();
  children_.push_back(child);
  child->parent_ = this;
}

void UIViewController::removeFromParentViewController() {
  if (!parent_) return;
  // The parent's list may hold the last reference, and parent_ is still written after the erase.
  auto keep = shared_from_this();
  auto& siblings = parent_->children_;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; }),
                 siblings.end());
  parent_ = nullptr;
}

UINavigationController* UIViewController::navigationController() const {
  for (UIViewController* p = parent_; p; p = p->parent_)
    if (auto* nav = dynamic_cast<UINavigationController*>(p)) return nav;
  return nullptr;
}

UITabBarController* UIViewController::tabBarController() const {
  for (UIViewController* p = parent_; p; p = p->parent_)
    if (auto* tab = dynamic_cast<UITabBarController*>(p)) return tab;
  return nullptr;
}

UIViewController* UIViewController::presentingViewController() const { return presenting_.lock().get(); }

// For a screen in a navigation controller inside a tab bar controller this gives the tab bar
// controller; without a parent, the controller itself.
UIViewController* UIViewController::presentationRoot() {
  // Presentations go to the outermost container, as the platform does without a defined context.
  UIViewController* root = this;
  while (root->parent_) root = root->parent_;
  return root;
}

void UIViewController::presentViewController_animated_completion(const std::shared_ptr<UIViewController>& controller,
                                                                 bool animated, Completion completion) {
  if (!controller) return;
  UIViewController* presenter = presentationRoot();
  // One presentation at a time per controller, as on the platform.
  if (presenter->presented_ || controller->presenting_.lock()) return;
  // The hook gets completion by reference, so a wrapper it installs is what the callback below
  // captures. Presentations refused above do not reach it.
  if (hooks().present) hooks().present(*this, *controller, animated, completion);

  presenter->presented_ = controller;
  controller->presenting_ = std::static_pointer_cast<UIViewController>(presenter->shared_from_this());
  controller->beingPresented_ = true;
  UIWindow* window = presenter->isViewLoaded() ? presenter->view_->window() : nullptr;
  bool covers = controller->modalStyle_ == UIModalPresentationStyle::fullScreen;
  bool shown = window && !window->isHidden();
  // Without a visible window the link is still recorded and the callback still scheduled, but no
  // appearance calls are made.
  if (shown) {
    controller->view()->setFrame(window->bounds());
    controller->beginAppearanceTransition(true, animated);
    if (covers) presenter->beginAppearanceTransition(false, animated);
    window->addSubview(controller->view());
  }
  // Held weakly so that a pending transition does not keep the presenter alive.
  std::weak_ptr<UIViewController> weakPresenter =
      std::static_pointer_cast<UIViewController>(presenter->shared_from_this());
  UITransitionScheduler::finish(animated, [controller, weakPresenter, shown, covers, completion] {
    controller->beingPresented_ = false;
    if (shown) {
      controller->endAppearanceTransition();
      if (auto p = weakPresenter.lock(); p && covers) p->endAppearanceTransition();
    }
    if (completion) completion();
  });
}

void UIViewController::dismissViewControllerAnimated_completion(bool animated, Completion completion) {
  auto keep = shared_from_this();
  // The receiver dismisses what it presented; a presented controller with nothing on top asks
  // its presenter to dismiss it.
  std::shared_ptr<UIViewController> target = presentationRoot()->presented_;
  // Say A presents B and B presents C. On A the target is B, on B it is C, and C, having presented
  // nothing, is found as the target through B.
  if (!target) {
    auto presenter = presentationRoot()->presenting_.lock();
    if (!presenter) return;
    target = presenter->presented_;
  }
  // While a dismissal is under way a second call is dropped, together with its completion.
  if (!target || target->beingDismissed_) return;
  if (hooks().dismiss) hooks().dismiss(*this, animated, completion);
  auto presenter = target->presenting_.lock();

  // Controllers presented on top of the target go with it.
  std::vector<std::shared_ptr<UIViewController>> stack{target};
  while (stack.back()->presented_) stack.push_back(stack.back()->presented_);
  bool covers = target->modalStyle_ == UIModalPresentationStyle::fullScreen;
  bool shown = target->isViewLoaded() && target->view_->window() && !target->view_->window()->isHidden();
  target->beingDismissed_ = true;
  if (shown) {
    // The top of the chain gets the disappearance calls; whether the presenter reappears depends
    // on the target's own style.
    stack.back()->beginAppearanceTransition(false, animated);
    if (presenter && covers) presenter->beginAppearanceTransition(true, animated);
  }
  UITransitionScheduler::finish(animated, [stack, presenter, shown, covers, completion] {
    // Unwinds from the top down. The captured stack keeps the controllers alive while the links
    // that held them are reset.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      auto& c = *it;
      if (c->isViewLoaded()) c->view_->removeFromSuperview();
      c->presented_.reset();
      c->presenting_.reset();
    }
    stack.front()->beingDismissed_ = false;
    if (presenter) presenter->presented_.reset();
    if (shown) {
      stack.back()->endAppearanceTransition();
      if (presenter && covers) presenter->endAppearanceTransition();
    }
    if (completion) completion();
  });
}

void UIViewController::setNeedsStatusBarAppearanceUpdate() {
  UIApplication& app = UIApplication::sharedApplication();
  UIWindow* window = app.keyWindow();
  // Without a key window the search starts at this controller; a key window with no root
  // controller leaves the status bar as it is.
  UIViewController* top = window ? window->topmostViewController() : this;
  if (!top) return;
  while (UIViewController* child = top->childViewControllerForStatusBarStyle()) top = child;
  app.setStatusBarStyle(top->preferredStatusBarStyle());
  app.setStatusBarHidden(top->prefersStatusBarHidden());
}

UIResponder* UIViewController::nextResponder() const {
  if (view_ && view_->superview()) return view_->superview();
  if (parent_) return parent_;
  return presenting_.lock().get();
}

}  // namespace oskit::ui
