#pragma once
// The application: its windows, key window, icon badge, status bar and opened addresses.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace oskit::ui {

class UIWindow;
class UIImage;

enum class UIStatusBarStyle { defaultStyle, lightContent };

class UIApplication {
 public:
  static UIApplication& sharedApplication();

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
  bool isIgnoringInteractionEvents() const { return ignoringEvents_ > 0; }
  void beginIgnoringInteractionEvents() { ++ignoringEvents_; }
  void endIgnoringInteractionEvents() { if (ignoringEvents_ > 0) --ignoringEvents_; }

  // Addresses handed to the system; a handler (a test, the web layer) may accept them.
  bool canOpenURL(const std::string& url) const;
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void setURLHandler(std::function<bool(const std::string&)> handler) { urlHandler_ = std::move(handler); }

  // Every visible window drawn in level order, at the screen's size and scale.
  std::shared_ptr<UIImage> snapshotScreen() const;

  // Forgets windows, badge, status bar and a shown keyboard (between tests).
  void reset();

 private:
  std::vector<UIWindow*> windows_;
  UIWindow* keyWindow_ = nullptr;
  long badge_ = 0;
  UIStatusBarStyle statusBarStyle_ = UIStatusBarStyle::defaultStyle;
  bool statusBarHidden_ = false;
  int ignoringEvents_ = 0;
  std::vector<std::string> openedURLs_;
  std::function<bool(const std::string&)> urlHandler_;
};

}  // namespace oskit::ui
