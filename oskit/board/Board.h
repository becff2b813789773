#pragma once
// A board: a screen of the framework. It is a view controller whose life cycle arrives as the
// framework's board signals (create views, layout views, will and did appear and disappear,
// delete views), which handles signals raised by the views and cells on it, observes the
// framework's notifications and shows tips over the screen.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UITipsView.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::board {

class BoardStack;

class Board : public ui::UIViewController {
  OSKIT_CLASS(Board, ui::UIViewController)

 public:
  // The events of the board's own signals, in the order they come.
  static constexpr const char* CREATE_VIEWS = "CREATE_VIEWS";
  static constexpr const char* LAYOUT_VIEWS = "LAYOUT_VIEWS";
  static constexpr const char* WILL_APPEAR = "WILL_APPEAR";
  static constexpr const char* DID_APPEAR = "DID_APPEAR";
  static constexpr const char* WILL_DISAPPEAR = "WILL_DISAPPEAR";
  static constexpr const char* DID_DISAPPEAR = "DID_DISAPPEAR";
  static constexpr const char* DELETE_VIEWS = "DELETE_VIEWS";
  // Raised by the navigation bar's side buttons the board shows.
  static constexpr const char* LEFT_TOUCHED = "LEFT_TOUCHED";
  static constexpr const char* RIGHT_TOUCHED = "RIGHT_TOUCHED";

  Board();
  ~Board() override;

  template <class T = Board, class... Args>
  static std::shared_ptr<T> board(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }

  // The board's signal handlers; a subclass overrides what it handles.
  virtual void onCreateViews() {}
  virtual void onLayoutViews() {}
  virtual void onWillAppear() {}
  virtual void onDidAppear() {}
  virtual void onWillDisappear() {}
  virtual void onDidDisappear() {}
  virtual void onDeleteViews() {}
  // Releases the views (the delete-views signal); the next display creates them again.
  void deleteViews();

  BoardStack* stack() const;
  // Boards lay out below the status and navigation bars.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Navigation bar of the board's stack
  void setTitleString(const std::string& title) { setTitle(title); }
  void showNavigationBarAnimated(bool animated);
  void hideNavigationBarAnimated(bool animated);
  // A text or picture button on the bar that raises LEFT_TOUCHED or RIGHT_TOUCHED on the board.
  void showBarButton_title(bool right, const std::string& title);
  void showBarButton_image(bool right, std::shared_ptr<ui::UIImage> image);
  void hideBarButton(bool right);

  // Tips over the tips container (the board's view unless the app names one).
  std::shared_ptr<ui::UITipsView> presentLoadingTips(const std::string& text);
  std::shared_ptr<ui::UITipsView> presentSuccessTips(const std::string& text);
  std::shared_ptr<ui::UITipsView> presentFailureTips(const std::string& text);
  std::shared_ptr<ui::UITipsView> presentMessageTips(const std::string& text);
  void dismissTips();
  static void setTipsContainer(std::weak_ptr<ui::UIView> container);

  // The framework's notifications ("notify.<class>.<event>"), observed on the default centre.
  void observeNotification(const std::string& name, std::function<void(const Notification&)> handler);
  void unobserveNotification(const std::string& name);
  void unobserveAllNotifications();
  static void postNotification(const std::string& name, std::any object = {});

 private:
  ui::UIView& tipsContainer();

  bool viewsCreated_ = false;
};

}  // namespace oskit::board
