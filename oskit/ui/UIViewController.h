/*
 * Declares the links between controllers and the points where subclasses step in. Children and the
 * presented controller are held by shared_ptr, while the ways back are a raw parent pointer and a
 * weak presenter, so a parent and child, or presenter and presented, do not keep each other alive.
 * Subclasses override the empty life-cycle methods and the answers on status bar and orientation;
 * the non-virtual begin and end calls drive those life-cycle methods and keep the appearance
 * state.
 */
#pragma once
// A view controller: loads its view on first use, gets its life-cycle calls (load, will and did
// appear and disappear), holds child controllers, and presents and dismisses others.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UINavigationController;
class UINavigationItem;
class UITabBarController;
class UITabBarItem;

// Presenting and dismissing test only for fullScreen: it alone sends the presenter through
// disappearing and later appearing again.
enum class UIModalPresentationStyle { fullScreen, overFullScreen, overCurrentContext, formSheet, popover };

class UIViewController : public UIResponder {
  OSKIT_CLASS(UIViewController, UIResponder)

 public:
  using Completion = std::function<void()>;
  // A full cycle runs in this order from left to right; a begin call enters appearing or
  // disappearing, and the end call settles it.
  enum class AppearState { disappeared, appearing, appeared, disappearing };
  // Run before every presentation and dismissal of the app; they may wrap the completion.
  using PresentHook = std::function<void(UIViewController& presenting, UIViewController& presented, bool animated,
                                         Completion& completion)>;
  using DismissHook = std::function<void(UIViewController& receiver, bool animated, Completion& completion)>;

  UIViewController();
  ~UIViewController() override;

  // Loads the view on the first call, and again after setView(nullptr). Use isViewLoaded() to ask
  // without loading.
  const std::shared_ptr<UIView>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<UIView> view);
  // An override supplies its view through setView.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}

  // Goes before the change on screen, with endAppearanceTransition after it. Both pass the call on
  // to appearanceChildren().
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  AppearState appearState() const { return appearState_; }
  // False during both transitions, so a controller still on its way in does not count yet.
  bool isVisible() const { return appearState_ == AppearState::appeared; }

  const std::string& title() const { return title_; }
  virtual void setTitle(std::string title);
  const std::shared_ptr<UINavigationItem>& navigationItem();
  const std::shared_ptr<UITabBarItem>& tabBarItem();
  // Setting null makes tabBarItem() build a default item again.
  void setTabBarItem(std::shared_ptr<UITabBarItem> item) { tabBarItem_ = std::move(item); }
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool on) { hidesBottomBarWhenPushed_ = on; }

  // Containment
  UIViewController* parentViewController() const { return parent_; }
  const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(const std::shared_ptr<UIViewController>& child);
  void removeFromParentViewController();
  UINavigationController* navigationController() const;
  UITabBarController* tabBarController() const;

  // Presentation
  void presentViewController_animated_completion(const std::shared_ptr<UIViewController>& controller, bool animated,
                                                 Completion completion = {});
  void dismissViewControllerAnimated_completion(bool animated, Completion completion = {});
  // Recorded on the outermost container, so it stays null on a contained child that made the
  // presenting call.
  const std::shared_ptr<UIViewController>& presentedViewController() const { return presented_; }
  UIViewController* presentingViewController() const;
  // True from the presenting call until the scheduled callback runs.
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }
  UIModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
  void setModalPresentationStyle(UIModalPresentationStyle style) { modalStyle_ = style; }
  static void setPresentationHooks(PresentHook present, DismissHook dismiss);

  // Status bar
  virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::defaultStyle; }
  virtual bool prefersStatusBarHidden() const { return false; }
  // Null ends the walk and makes this controller the one that is asked; a container can return the
  // child that should decide.
  virtual UIViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
  // Orientation answers; screens fixed to one orientation override them.
  virtual bool shouldAutorotate() const { return true; }
  virtual unsigned long supportedInterfaceOrientations() const { return UIInterfaceOrientationMaskAllButUpsideDown; }
  virtual UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const {
    return UIInterfaceOrientation::portrait;
  }
  virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) const {
    return orientation != UIInterfaceOrientation::portraitUpsideDown;
  }

  // The key window's topmost controller decides the status bar.
  void setNeedsStatusBarAppearanceUpdate();

  UIResponder* nextResponder() const override;

 protected:
  // The children that appear and disappear with this controller.
  virtual std::vector<UIViewController*> appearanceChildren() const;

 private:
  UIViewController* presentationRoot();

  std::shared_ptr<UIView> view_;
  std::string title_;
  std::shared_ptr<UINavigationItem> navigationItem_;
  std::shared_ptr<UITabBarItem> tabBarItem_;
  bool hidesBottomBarWhenPushed_ = false;
  AppearState appearState_ = AppearState::disappeared;
  // The flag of the last begin call, kept so that the matching did-call reports the same value.
  bool transitionAnimated_ = false;
  // Not owning; cleared on removal and by the parent's destructor.
  UIViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<UIViewController>> children_;
  std::shared_ptr<UIViewController> presented_;
  // Weak because the presenter already owns this controller through presented_.
  std::weak_ptr<UIViewController> presenting_;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  UIModalPresentationStyle modalStyle_ = UIModalPresentationStyle::fullScreen;
};

}  // namespace oskit::ui
