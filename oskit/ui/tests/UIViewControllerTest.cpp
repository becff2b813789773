/*
 * Runs view controllers through pushing, presenting, tab switching, alerts and view animation, and
 * checks callback order and final layout. Screen objects write their life cycle calls to one
 * shared journal, so the order between two screens can be compared directly. Animated transitions
 * stay open until advance() moves the virtual clock, while those without animation are complete
 * when the call returns. Tests that install static hooks have to clear them again.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {
// Shared by all screens of the file, so that entries of different screens form one sequence. SetUp
// empties it for each test.
std::vector<std::string> journal;

class Screen : public UIViewController {
 public:
  // The name serves as title and as journal prefix, so the back button to screen "A" reads "< A".
  explicit Screen(std::string name) : name_(std::move(name)) { setTitle(name_); }
  void viewDidLoad() override { journal.push_back(name_ + " load"); }
  void viewWillAppear(bool) override { journal.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { journal.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { journal.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { journal.push_back(name_ + " didDisappear"); }

 private:
  std::string name_;
};

class ShownRecorder : public UINavigationControllerDelegate, public UITabBarControllerDelegate {
 public:
  int shown = 0;
  bool allowTabs = true;
  void navigationController_didShowViewController_animated(UINavigationController&, UIViewController&, bool) override {
    ++shown;
  }
  bool tabBarController_shouldSelectViewController(UITabBarController&, UIViewController&) override {
    return allowTabs;
  }
};

class UIViewControllerTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    // Cleared after the base SetUp, so whatever earlier tests left in the journal cannot reach the
    // comparisons.
    journal.clear();
  }
};
}  // namespace

TEST_F(UIViewControllerTest, AnimatedPushFinishesOnTheClockWithLifeCycleInOrder) {
  auto root = std::make_shared<Screen>("A");
  auto nav = std::make_shared<UINavigationController>(root);
  auto recorder = std::make_shared<ShownRecorder>();
  nav->setDelegate(recorder);
  window->setRootViewController(nav);
  // The first root appears without a transition, so all three calls have happened before the clock
  // moves.
  EXPECT_EQ(journal, (std::vector<std::string>{"A load", "A willAppear", "A didAppear"}));

  journal.clear();
  nav->pushViewController_animated(std::make_shared<Screen>("B"), true);
  // The view of B is loaded when the push needs it, after A has been told that it will disappear.
  // The two "did" calls are still missing, because they belong to the end of the transition.
  EXPECT_EQ(journal, (std::vector<std::string>{"A willDisappear", "B load", "B willAppear"}));
  EXPECT_TRUE(nav->isTransitioning());
  EXPECT_EQ(recorder->shown, 0);
  // 350 milliseconds are enough for a transition to finish; the pop below and the modal
  // presentation in the next test rely on the same time.
  advance(350);
  EXPECT_EQ(journal.back(), "B didAppear");
  EXPECT_EQ(recorder->shown, 1);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  // Pushed below the bar, with a back button titled after the previous screen.
  EXPECT_EQ(nav->topViewController()->view()->frame().origin.y, 64);
  window->layoutIfNeeded();
  ASSERT_TRUE(UITestDriver::tapText("< A"));
  advance(350);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // The journal also holds the entries of the push, so the last two are compared. They show that
  // the leaving screen finishes before the returning one.
  std::vector<std::string> last(journal.end() - 2, journal.end());
  EXPECT_EQ(last, (std::vector<std::string>{"B didDisappear", "A didAppear"}));
}

TEST_F(UIViewControllerTest, PresentAndDismissRunCompletionsAndHooks) {
  auto root = std::make_shared<Screen>("Root");
  window->setRootViewController(root);
  std::vector<std::string> hooks;
  // The hooks see presentations and dismissals before they run. The second receives the completion
  // by reference and can therefore replace it.
  UIViewController::setPresentationHooks(
      [&](UIViewController&, UIViewController& presented, bool, UIViewController::Completion&) {
        hooks.push_back(std::string("present ") + presented.className());
      },
      [&](UIViewController& receiver, bool, UIViewController::Completion& completion) {
        // The copy is taken before the assignment, and the wrapper holds it by value because it
        // runs after this hook has returned. Calling completion inside the wrapper would make it
        // call itself.
        auto original = completion;
        completion = [&hooks, original] {
          hooks.push_back("dismissed");
          // A dismissal may come without a completion, and an empty function must not be called.
          if (original) original();
        };
      });
  auto modal = std::make_shared<UINavigationController>(std::make_shared<Screen>("Login"));
  bool presented = false, dismissed = false;
  root->presentViewController_animated_completion(modal, true, [&] { presented = true; });
  EXPECT_FALSE(presented);
  advance(350);
  EXPECT_TRUE(presented);
  // The topmost controller is the presented navigation controller itself, not the login screen
  // inside it.
  EXPECT_EQ(window->topmostViewController(), modal.get());
  EXPECT_EQ(journal.back(), "Root didDisappear");
  // A second presentation while one is up is refused.
  root->presentViewController_animated_completion(std::make_shared<Screen>("Other"), false);
  // The refused presentation leaves the first one in place. It does not reach the hook either: the
  // list at the end holds a single "present" entry.
  EXPECT_EQ(root->presentedViewController(), modal);

  // Called on a screen inside the presented controller, the dismissal still ends the presentation
  // made by the root. It is not animated, so the completion has run when the call returns.
  modal->topViewController()->dismissViewControllerAnimated_completion(false, [&] { dismissed = true; });
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(journal.back(), "Root didAppear");
  EXPECT_EQ(hooks, (std::vector<std::string>{"present UINavigationController", "dismissed"}));
  // Both hooks refer to locals of this test and would dangle if they stayed installed.
  UIViewController::setPresentationHooks(nullptr, nullptr);
}

TEST_F(UIViewControllerTest, AlertButtonDismissesAndCallsItsHandler) {
  auto root = std::make_shared<Screen>("Root");
  window->setRootViewController(root);
  auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
      std::nullopt, "Enter account", UIAlertControllerStyle::alert);
  std::string chosen;
  alert->addAction(UIAlertAction::actionWithTitle_style_handler("OK", UIAlertActionStyle::defaultStyle,
                                                                 [&](UIAlertAction& a) { chosen = a.title(); }));
  root->presentViewController_animated_completion(alert, false);
  ASSERT_NE(UITestDriver::findViewWithText("Enter account"), nullptr);
  // One tap runs the handler and removes the alert, without a step of the clock.
  ASSERT_TRUE(UITestDriver::tapText("OK"));
  EXPECT_EQ(chosen, "OK");
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(UITestDriver::findViewWithText("Enter account"), nullptr);
}

TEST_F(UIViewControllerTest, TabBarAsksItsDelegateAndHidesUnderPushedScreens) {
  auto tabs = std::make_shared<UITabBarController>();
  auto message = std::make_shared<UINavigationController>(std::make_shared<Screen>("Message"));
  auto me = std::make_shared<UINavigationController>(std::make_shared<Screen>("Me"));
  message->setTabBarItem(std::make_shared<UITabBarItem>("Message", nullptr, 0));
  me->setTabBarItem(std::make_shared<UITabBarItem>("Me", nullptr, 1));
  auto recorder = std::make_shared<ShownRecorder>();
  tabs->setViewControllers({message, me});
  tabs->setDelegate(recorder);
  window->setRootViewController(tabs);

  auto& bar = *tabs->tabBar();
  // Item frames are in the coordinates of the bar, so the middle of the item is converted to
  // window coordinates before the tap.
  UITestDriver::tapAtPoint(*window, bar.convertPoint_toView({bar.frameForItemAtIndex(1).midX(), 20}, window.get()));
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_EQ(journal.back(), "Me didAppear");
  recorder->allowTabs = false;
  UITestDriver::tapAtPoint(*window, bar.convertPoint_toView({bar.frameForItemAtIndex(0).midX(), 20}, window.get()));
  // The delegate refused, so the tap on the first item leaves the second selected.
  EXPECT_EQ(tabs->selectedIndex(), 1u);

  auto pushed = std::make_shared<Screen>("Detail");
  // Has to be set before the push, which decides whether the bar stays.
  pushed->setHidesBottomBarWhenPushed(true);
  me->pushViewController_animated(pushed, false);
  EXPECT_TRUE(tabs->isTabBarHidden());
  // With the bar hidden the navigation controller fills all 667 points. After the pop it gives the
  // bar its 49 points back and is 618 high.
  EXPECT_EQ(me->view()->frame().size.height, 667);
  me->popViewControllerAnimated(false);
  EXPECT_FALSE(tabs->isTabBarHidden());
  EXPECT_EQ(me->view()->frame().size.height, 667 - 49);
}

namespace {
// Differs from Screen in its status bar wishes alone, so a change in the status bar shows whose
// wishes were asked.
class DarkScreen : public Screen {
 public:
  using Screen::Screen;
  UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::lightContent; }
  bool prefersStatusBarHidden() const override { return true; }
};
}  // namespace

TEST_F(UIViewControllerTest, StatusBarFollowsTheTopmostScreenAndActionSheetsListTheirChoices) {
  auto nav = std::make_shared<UINavigationController>(std::make_shared<Screen>("Root"));
  window->setRootViewController(nav);
  nav->pushViewController_animated(std::make_shared<DarkScreen>("Call"), false);
  // Asked through the navigation controller, the update takes the style of the screen on top.
  // After the pop the same call finds the plain root and returns to the default style.
  nav->setNeedsStatusBarAppearanceUpdate();
  EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::lightContent);
  EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
  nav->popViewControllerAnimated(false);
  nav->setNeedsStatusBarAppearanceUpdate();
  EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIStatusBarStyle::defaultStyle);

  auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, std::nullopt,
                                                                                   UIAlertControllerStyle::actionSheet);
  std::vector<std::string> chosen;
  for (const char* title : {"Camera", "Album"})
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(title, UIAlertActionStyle::defaultStyle,
                                                                   [&](UIAlertAction& a) { chosen.push_back(a.title()); }));
  // Cancel gets no handler, so tapping it closes the sheet and leaves the list of choices empty.
  sheet->addAction(UIAlertAction::actionWithTitle_style_handler("Cancel", UIAlertActionStyle::cancel));
  nav->presentViewController_animated_completion(sheet, false);
  // A sheet sits at the bottom of the screen with Cancel last.
  auto* cancel = UITestDriver::findViewWithText("Cancel");
  auto* album = UITestDriver::findViewWithText("Album");
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(album, nullptr);
  // Both positions are converted to a common coordinate space, since the buttons may have
  // different parents. A larger y is lower, and the top of Cancel must lie below 587, within the
  // last 80 points of the screen.
  EXPECT_GT(cancel->convertPoint_toView({0, 0}, nullptr).y, album->convertPoint_toView({0, 0}, nullptr).y);
  EXPECT_GT(cancel->convertPoint_toView({0, 0}, nullptr).y, 667 - 80);
  UITestDriver::tap(*cancel);
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(nav->presentedViewController(), nullptr);
}

namespace {
class ButtonRecorder : public UIAlertViewDelegate {
 public:
  std::vector<long> clicked;
  std::string typed;
  void alertView_clickedButtonAtIndex(UIAlertView& alert, long index) override {
    clicked.push_back(index);
    // An alert without a text field gives null here, and typed then stays empty. The text is read
    // during the callback, while the alert is at hand.
    if (auto field = alert.textFieldAtIndex(0)) typed = field->text();
  }
};
}  // namespace

TEST_F(UIViewControllerTest, AlertViewNumbersItsButtonsFromCancel) {
  window->setRootViewController(std::make_shared<Screen>("Root"));
  auto recorder = std::make_shared<ButtonRecorder>();
  auto alert = std::make_shared<UIAlertView>("Rename", std::nullopt, recorder, "Cancel",
                                             std::vector<std::string>{"OK"});
  alert->setAlertViewStyle(UIAlertViewStyle::plainTextInput);
  alert->show();
  ASSERT_TRUE(alert->isVisible());
  // The tap gives the alert's field focus; without it the typed text would have nowhere to go.
  UITestDriver::tap(*alert->textFieldAtIndex(0));
  UITestDriver::typeText("Team");
  alert.reset();  // the shown alert keeps itself alive
  ASSERT_TRUE(UITestDriver::tapText("OK"));
  // Cancel takes index 0, so the first other button is 1.
  EXPECT_EQ(recorder->clicked, std::vector<long>{1});
  EXPECT_EQ(recorder->typed, "Team");
  // Screen does not override className(), so the root reports the name of its base class once the
  // alert is gone.
  EXPECT_EQ(window->topmostViewController()->className(), std::string("UIViewController"));
}

TEST_F(UIViewControllerTest, DelayedAnimationEndsOnTheClock) {
  auto view = UIView::create(CGRectMake(0, 0, 10, 10));
  bool finished = false;
  UIView::animateWithDuration_delay_animations_completion(
      0.3, 1.0, [&] { view->setAlpha(0); }, [&](bool done) { finished = done; });
  // With a delay of one second the animation block has not run when the call returns, so the view
  // is still opaque.
  EXPECT_EQ(view->alpha(), 1);
  advance(1000);
  EXPECT_EQ(view->alpha(), 0);
  EXPECT_TRUE(finished);
}
