#pragma once
// A window: the root of a view tree on the screen, with a level and a root view controller.
#include <memory>

#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UIViewController;

using UIWindowLevel = double;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

class UIWindow : public UIView {
  OSKIT_CLASS(UIWindow, UIView)

 public:
  explicit UIWindow(CGRect frame = {});
  ~UIWindow() override;

  UIWindow* window() const override { return const_cast<UIWindow*>(this); }

  UIWindowLevel windowLevel() const { return level_; }
  void setWindowLevel(UIWindowLevel level) { level_ = level; }
  const std::shared_ptr<UIViewController>& rootViewController() const { return rootViewController_; }
  void setRootViewController(std::shared_ptr<UIViewController> controller);

  void makeKeyWindow();
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  void setHidden(bool hidden) override;
  // The controller shown on top: the root's last presented controller.
  UIViewController* topmostViewController() const;

 private:
  UIWindowLevel level_ = UIWindowLevelNormal;
  std::shared_ptr<UIViewController> rootViewController_;
};

}  // namespace oskit::ui
