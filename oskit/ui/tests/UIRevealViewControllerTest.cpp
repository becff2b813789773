/*
 * Drives a container with a front view and two side panels through opening, closing, tapping to
 * close and being destroyed in mid-move. Each test starts from a window of 667 × 375 points with
 * the container as its root and nothing open. An animated move ends when advance() carries the
 * virtual clock past its duration, so checks before that call see a pending move and checks after
 * it see the end state. Panel counts appearance callbacks and Vetoing records finished moves,
 * which lets the tests compare callbacks with geometry.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UIRevealViewController.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITransitionScheduler.h"

using namespace oskit::ui;

namespace reveal_test {

class Panel : public UIViewController {
 public:
  int appeared = 0;
  int disappeared = 0;
  void viewDidAppear(bool) override { ++appeared; }
  void viewDidDisappear(bool) override { ++disappeared; }
};

class Vetoing : public UIRevealViewControllerDelegate {
 public:
  bool allowTap = true;
  std::vector<FrontViewPosition> moved;
  bool revealControllerTapGestureShouldBegin(UIRevealViewController&) override { return allowTap; }
  void revealController_didMoveToPosition(UIRevealViewController&, FrontViewPosition position) override {
    moved.push_back(position);
  }
};

class UIRevealViewControllerTest : public UIKitFixture {
 protected:
  // The base SetUp has to run first, because it creates the window that is resized here. The two
  // reveal widths differ, so a mix-up of the sides shows in the frames.
  void SetUp() override {
    UIKitFixture::SetUp();
    window->setFrame({{0, 0}, {667, 375}});
    reveal = std::make_shared<UIRevealViewController>(rear, front);
    reveal->setRightViewController(right);
    reveal->setRearViewRevealWidth(200);
    reveal->setRightViewRevealWidth(300);
    window->setRootViewController(reveal);
  }
  // The duration is in seconds and advance() takes milliseconds; the cast drops any fraction of a
  // millisecond.
  static constexpr int64_t kMoveMillis = static_cast<int64_t>(UITransitionScheduler::kTransitionDuration * 1000);

  std::shared_ptr<Panel> front = std::make_shared<Panel>();
  std::shared_ptr<Panel> rear = std::make_shared<Panel>();
  std::shared_ptr<Panel> right = std::make_shared<Panel>();
  std::shared_ptr<UIRevealViewController> reveal;
};

TEST_F(UIRevealViewControllerTest, PanelsOpenByTheirRevealWidthsWhenTheMoveEnds) {
  EXPECT_EQ(front->view()->frame().origin.x, 0);
  EXPECT_TRUE(rear->view()->isHidden());
  EXPECT_TRUE(right->view()->isHidden());

  reveal->rightRevealToggleAnimated(true);
  // The position changes as soon as the move starts, while viewDidAppear waits for its end.
  EXPECT_EQ(reveal->frontViewPosition(), FrontViewPosition::leftSide);
  EXPECT_TRUE(reveal->isAnimating());
  EXPECT_EQ(right->appeared, 0);
  advance(kMoveMillis);
  EXPECT_FALSE(reveal->isAnimating());
  EXPECT_EQ(front->view()->frame().origin.x, -300);
  // The right panel lies against the right edge of the window: 667 - 300 = 367.
  EXPECT_EQ(right->view()->frame(), (CGRect{{367, 0}, {300, 375}}));
  EXPECT_FALSE(right->view()->isHidden());
  EXPECT_TRUE(rear->view()->isHidden());
  EXPECT_EQ(right->appeared, 1);

  reveal->rightRevealToggleAnimated(true);  // closes the open panel
  advance(kMoveMillis);
  EXPECT_EQ(reveal->frontViewPosition(), FrontViewPosition::left);
  EXPECT_EQ(front->view()->frame().origin.x, 0);
  EXPECT_TRUE(right->view()->isHidden());
  EXPECT_EQ(right->disappeared, 1);

  // Without animation the frames and the appearance count are final when the call returns, so no
  // advance() follows.
  reveal->revealToggleAnimated(false);
  EXPECT_EQ(front->view()->frame().origin.x, 200);
  EXPECT_EQ(rear->view()->frame().size.width, 200);
  EXPECT_FALSE(rear->view()->isHidden());
  EXPECT_EQ(rear->appeared, 1);
}

TEST_F(UIRevealViewControllerTest, TapOnTheFrontViewClosesAnOpenPanelUnlessTheDelegateRefuses) {
  auto delegate = std::make_shared<Vetoing>();
  reveal->setDelegate(delegate);
  auto tap = reveal->tapGestureRecognizer();
  ASSERT_EQ(front->view()->gestureRecognizers().size(), 1u);

  tap->fire(UIGestureRecognizerState::ended, {400, 100});  // nothing open: nothing moves
  EXPECT_TRUE(delegate->moved.empty());

  reveal->revealToggleAnimated(false);
  delegate->allowTap = false;
  tap->fire(UIGestureRecognizerState::ended, {400, 100});
  advance(kMoveMillis);
  // A refused tap leaves the rear panel open even after the time a move would have taken.
  EXPECT_EQ(reveal->frontViewPosition(), FrontViewPosition::right);

  delegate->allowTap = true;
  tap->fire(UIGestureRecognizerState::ended, {400, 100});
  advance(kMoveMillis);
  EXPECT_EQ(reveal->frontViewPosition(), FrontViewPosition::left);
  // Two entries for three taps and one toggle: neither the tap with nothing open nor the refused
  // one reported a move.
  EXPECT_EQ(delegate->moved, (std::vector<FrontViewPosition>{FrontViewPosition::right, FrontViewPosition::left}));
}

TEST_F(UIRevealViewControllerTest, AMoveStillRunningWhenTheContainerGoesAwayDoesNothing) {
  reveal->rightRevealToggleAnimated(true);
  // A weak pointer watches the container without owning it. The window and the fixture hold the
  // references that are dropped next, so an unexpired pointer would reveal another owner.
  std::weak_ptr<UIRevealViewController> released = reveal;
  window->setRootViewController(nullptr);
  reveal.reset();
  EXPECT_TRUE(released.expired());  // the pending move does not keep it alive
  advance(kMoveMillis);             // and, run late, touches nothing of it
  EXPECT_EQ(right->appeared, 0);
}

}  // namespace reveal_test
