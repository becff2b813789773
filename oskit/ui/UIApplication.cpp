/*
 * Holds the application-wide state in one shared object and moves the life cycle one step at a
 * time. Each life-cycle method checks the state it may leave, then hands the new state, the
 * delegate method and the notification name to moveTo. Windows are kept in showing order and
 * sorted by level when read, which is the order snapshotScreen draws them in.
 */
#include "oskit/ui/UIApplication.h"

#include <algorithm>

#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIApplicationDelegate.h"
#include "oskit/ui/UIKeyboard.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"

namespace oskit::ui {

UIApplication& UIApplication::sharedApplication() {
  static UIApplication application;
  return application;
}

std::vector<UIWindow*> UIApplication::windows() const {
  std::vector<UIWindow*> sorted = windows_;
  // The sort must be stable to keep showing order within a level: A at 0, B at 1000 and C at 0,
  // shown in that order, come out as A, C, B.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](UIWindow* a, UIWindow* b) { return a->windowLevel() < b->windowLevel(); });
  return sorted;
}

void UIApplication::windowDidShow(UIWindow* window) {
  // A window already listed keeps its place, so showing it again does not move it in front of
  // others at its level.
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void UIApplication::windowDidHide(UIWindow* window) {
  // The list holds plain pointers and owns nothing, so a window has to be taken out before it is
  // destroyed.
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  if (keyWindow_ == window) keyWindow_ = nullptr;
}

bool UIApplication::canOpenURL(const std::string& url) const {
  // An address without a colon is refused before the installed test is asked.
  if (url.find(':') == std::string::npos) return false;
  return canOpenTest_ ? canOpenTest_(url) : true;
}

bool UIApplication::openURL(const std::string& url) {
  if (!canOpenURL(url)) return false;
  // Recorded before the handler answers, so openedURLs also lists addresses the handler turns
  // down.
  openedURLs_.push_back(url);
  return urlHandler_ ? urlHandler_(url) : true;
}

void UIApplication::resignActive() {
  if (state_ != UIApplicationState::active) return;
  moveTo(UIApplicationState::inactive, &UIApplicationDelegate::applicationWillResignActive,
         UIApplicationWillResignActiveNotification);
}

void UIApplication::enterBackground() {
  if (state_ != UIApplicationState::inactive) return;
  moveTo(UIApplicationState::background, &UIApplicationDelegate::applicationDidEnterBackground,
         UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground() {
  if (state_ != UIApplicationState::background) return;
  moveTo(UIApplicationState::inactive, &UIApplicationDelegate::applicationWillEnterForeground,
         UIApplicationWillEnterForegroundNotification);
}

void UIApplication::becomeActive() {
  if (state_ != UIApplicationState::inactive) return;
  moveTo(UIApplicationState::active, &UIApplicationDelegate::applicationDidBecomeActive,
         UIApplicationDidBecomeActiveNotification);
}

void UIApplication::moveTo(UIApplicationState state, void (UIApplicationDelegate::*step)(UIApplication&),
                           const char* notification) {
  // The state is stored first, so the delegate and the observers read the new one. If the delegate
  // starts the next step from within its call, that step's notification is posted before this one.
  state_ = state;
  if (auto d = delegate()) ((*d).*step)(*this);
  NotificationCenter::defaultCenter().post(notification, this);
}

void UIApplication::setStatusBarOrientation(UIInterfaceOrientation orientation) {
  if (orientation == statusBarOrientation_) return;
  statusBarOrientation_ = orientation;
  NotificationCenter::defaultCenter().post(UIApplicationDidChangeStatusBarOrientationNotification, this);
}

std::shared_ptr<UIImage> UIApplication::snapshotScreen(double scale) const {
  const UIScreen& screen = UIScreen::mainScreen();
  auto context = CGContext::createBitmap(screen.bounds().size, scale > 0 ? scale : screen.scale(), true);
  if (!context) return nullptr;
  for (UIWindow* window : windows()) {
    // Pending layout is settled first, so the picture shows current frames.
    window->layoutIfNeeded();
    window->drawHierarchy(*context);
  }
  return context->makeImage();
}

void UIApplication::reset() {
  // Fields are set directly rather than through moveTo or the setters, so no delegate call or
  // notification results.
  windows_.clear();
  keyWindow_ = nullptr;
  badge_ = 0;
  statusBarStyle_ = UIStatusBarStyle::defaultStyle;
  statusBarHidden_ = false;
  statusBarOrientation_ = UIInterfaceOrientation::portrait;
  idleTimerDisabled_ = false;
  ignoringEvents_ = 0;
  openedURLs_.clear();
  urlHandler_ = nullptr;
  canOpenTest_ = nullptr;
  delegate_.reset();
  state_ = UIApplicationState::active;
  UIKeyboard::reset();
}

}  // namespace oskit::ui
