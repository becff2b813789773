#pragma once
// The application: its windows, key window, icon badge, status bar, opened addresses, and its
// state with the life-cycle steps it tells its delegate and posts as notifications.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace oskit::ui {

class UIWindow;
class UIImage;
class UIApplicationDelegate;

enum class UIStatusBarStyle { defaultStyle, lightContent };
// The platform's numbering: active 0, inactive 1, background 2.
enum class UIApplicationState { active = 0, inactive = 1, background = 2 };
// The platform's numbering; 3 has the home button on the right, 4 on the left.
enum class UIInterfaceOrientation : long {
  unknown = 0,
  portrait = 1,
  portraitUpsideDown = 2,
  landscapeLeft = 4,
  landscapeRight = 3,
};

// Sets of orientations a controller supports, one bit per orientation's number.
enum UIInterfaceOrientationMask : unsigned long {
  UIInterfaceOrientationMaskPortrait = 1 << 1,
  UIInterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
  UIInterfaceOrientationMaskLandscapeRight = 1 << 3,
  UIInterfaceOrientationMaskLandscapeLeft = 1 << 4,
  UIInterfaceOrientationMaskLandscape = UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight,
  UIInterfaceOrientationMaskAllButUpsideDown = UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscape,
};

class UIApplication {
 public:
  static constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
  static constexpr const char* UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
  static constexpr const char* UIApplicationWillEnterForegroundNotification =
      "UIApplicationWillEnterForegroundNotification";
  static constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
  static constexpr const char* UIApplicationDidChangeStatusBarOrientationNotification =
      "UIApplicationDidChangeStatusBarOrientationNotification";

  static UIApplication& sharedApplication();

  std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

  // Life cycle, as the system moves the app: each step changes the state, tells the delegate and
  // then posts its notification (object: this application). A step that does not fit the state
  // (entering the background while active, becoming active from the background) does nothing.
  UIApplicationState applicationState() const { return state_; }
  void resignActive();      // active → inactive
  void enterBackground();   // inactive → background
  void enterForeground();   // background → inactive
  void becomeActive();      // inactive → active

  // Windows register themselves when shown; the list is ordered by level, then by showing order.
  std::vector<UIWindow*> windows() const;
  UIWindow* keyWindow() const { return keyWindow_; }
  void setKeyWindow(UIWindow* window) { keyWindow_ = window; }
  void windowDidShow(UIWindow* window);
  void windowDidHide(UIWindow* window);

  long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long badge) { badge_ = badge < 0 ? 0 : badge; }
  UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(UIStatusBarStyle style) { statusBarStyle_ = style; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  // Which way up the screen is drawn: portrait unless a test turns it.
  UIInterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
  // Posts UIApplicationDidChangeStatusBarOrientationNotification when the orientation changes.
  void setStatusBarOrientation(UIInterfaceOrientation orientation);
  // Whether the phone may dim and lock the screen while the app is idle (kept on during a meeting).
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
  bool isIgnoringInteractionEvents() const { return ignoringEvents_ > 0; }
  void beginIgnoringInteractionEvents() { ++ignoringEvents_; }
  void endIgnoringInteractionEvents() { if (ignoringEvents_ > 0) --ignoringEvents_; }

  // Addresses handed to the system; a handler (a test, the web layer) may accept them.
  bool canOpenURL(const std::string& url) const;
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void setURLHandler(std::function<bool(const std::string&)> handler) { urlHandler_ = std::move(handler); }
  // Which addresses the phone can open (the apps installed for their schemes); without a test
  // every address with a scheme can be opened.
  void setCanOpenURLTest(std::function<bool(const std::string&)> test) { canOpenTest_ = std::move(test); }

  // Every visible window drawn in level order, at the screen's size and scale (or the scale given).
  std::shared_ptr<UIImage> snapshotScreen(double scale = 0) const;

  // Forgets windows, badge, status bar, delegate, state and a shown keyboard (between tests).
  void reset();

 private:
  void moveTo(UIApplicationState state, void (UIApplicationDelegate::*step)(UIApplication&), const char* notification);

  std::vector<UIWindow*> windows_;
  UIWindow* keyWindow_ = nullptr;
  std::function<bool(const std::string&)> canOpenTest_;
  long badge_ = 0;
  UIStatusBarStyle statusBarStyle_ = UIStatusBarStyle::defaultStyle;
  bool statusBarHidden_ = false;
  UIInterfaceOrientation statusBarOrientation_ = UIInterfaceOrientation::portrait;
  bool idleTimerDisabled_ = false;
  int ignoringEvents_ = 0;
  std::vector<std::string> openedURLs_;
  std::function<bool(const std::string&)> urlHandler_;
  std::weak_ptr<UIApplicationDelegate> delegate_;
  UIApplicationState state_ = UIApplicationState::active;
};

}  // namespace oskit::ui
