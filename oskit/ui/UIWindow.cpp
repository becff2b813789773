/*
 * Ties a window's visibility to its root controller's appearance calls and reports it to the
 * application. Showing, hiding and swapping the root put the change between a begin and an end
 * call. A root set while the window is hidden gets its calls once the window is shown.
 */
#include "oskit/ui/UIWindow.h"

#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::ui {

UIWindow::UIWindow(CGRect frame) : UIView(frame.isEmpty() ? UIScreen::mainScreen().bounds() : frame) {
  // Calling the base version leaves the application untold, since the window has not been shown
  // yet.
  UIView::setHidden(true);
}

UIWindow::~UIWindow() { UIApplication::sharedApplication().windowDidHide(this); }

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
  if (rootViewController_ == controller) return;
  if (rootViewController_) {
    if (!isHidden()) rootViewController_->beginAppearanceTransition(false, false);
    rootViewController_->view()->removeFromSuperview();
    if (!isHidden()) rootViewController_->endAppearanceTransition();
  }
  rootViewController_ = std::move(controller);
  if (!rootViewController_) return;
  auto view = rootViewController_->view();
  view->setFrame(bounds());
  view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  if (!isHidden()) rootViewController_->beginAppearanceTransition(true, false);
  addSubview(view);
  if (!isHidden()) rootViewController_->endAppearanceTransition();
}

void UIWindow::makeKeyWindow() { UIApplication::sharedApplication().setKeyWindow(this); }

void UIWindow::makeKeyAndVisible() {
  // Made key first, so appearance callbacks set off by showing the window run after the key window
  // request.
  makeKeyWindow();
  setHidden(false);
}

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication().keyWindow() == this; }

void UIWindow::setHidden(bool hidden) {
  // Without this, setting the same value again would report the window to the application twice.
  if (hidden == isHidden()) return;
  if (rootViewController_) rootViewController_->beginAppearanceTransition(!hidden, false);
  UIView::setHidden(hidden);
  if (hidden) UIApplication::sharedApplication().windowDidHide(this);
  else UIApplication::sharedApplication().windowDidShow(this);
  if (rootViewController_) rootViewController_->endAppearanceTransition();
}

UIViewController* UIWindow::topmostViewController() const {
  UIViewController* top = rootViewController_.get();
  while (top && top->presentedViewController()) top = top->presentedViewController().get();
  return top;
}

}  // namespace oskit::ui
