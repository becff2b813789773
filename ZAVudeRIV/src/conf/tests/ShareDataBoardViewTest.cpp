/*
 * Checks the zoom and scroll arithmetic of the shared-data board, and how its container turns pans
 * into page turns and toolbar changes. The board tests first give the current view a page size,
 * because the zoom limits come from it, then show a content rectangle and read back zoom and
 * offset. The container tests feed the pan recogniser a scripted sequence of states and look at
 * what a recording delegate received. Both fixtures run on a virtual clock, so the delayed report
 * can be timed to the millisecond.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataBoardView.h"

#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataContainer.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"

using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::UIGestureRecognizerState;

namespace {

class RecordingBoardDelegate : public SDBoardDelegate {
 public:
  void boardContentRectChanged(ShareDataBoardView&) override { ++reports; }
  int reports = 0;
};

class ShareDataBoardViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board->setSdDelegate(delegate);
    board->setFrame({{0, 0}, {1024, 768}});
  }

  // Declared first, so the virtual clock is in place before the board is created and is destroyed
  // after it.
  oskit::VirtualClockScope clock;
  std::shared_ptr<ShareDataBoardView> board = ShareDataBoardView::create();
  std::shared_ptr<RecordingBoardDelegate> delegate = std::make_shared<RecordingBoardDelegate>();
};

TEST_F(ShareDataBoardViewTest, AWholeWidePageIsWidenedToTheBoardsShapeAndClampedToThePage) {
  board->currentView()->setSize({1920, 1080});
  // The minimum takes the smaller side ratio, 1024 / 1920 = 0.533 against 768 / 1080 = 0.711; the
  // maximum is four times the larger one, about 2.844.
  EXPECT_NEAR(board->minimumZoomScale(), 1024.0 / 1920, 1e-9);
  EXPECT_NEAR(board->maximumZoomScale(), 4 * 768.0 / 1080, 1e-9);
  // The board is 4:3, so the 16:9 rectangle grows to 1920 x 1440 around its centre. Its top moves
  // up by (1440 - 1080) / 2 = 360, and -360 times 0.533 gives the offset of -192.
  board->setContentRect({{0, 0}, {1920, 1080}});
  EXPECT_NEAR(board->zoomScale(), 1024.0 / 1920, 1e-9);
  EXPECT_NEAR(board->contentOffset().x, 0, 1e-9);
  EXPECT_NEAR(board->contentOffset().y, -192, 1e-9) << "1440 high at y -360, zoomed";
}

TEST_F(ShareDataBoardViewTest, ARectangleShowsAtTheZoomThatFitsItAndReadsBack) {
  board->currentView()->setSize({1920, 1080});
  // 512 x 384 already has the board's shape, so nothing is widened: the zoom is 1024 / 512 = 2 and
  // the offset is the origin times two.
  board->setContentRect({{400, 300}, {512, 384}});
  EXPECT_NEAR(board->zoomScale(), 2, 1e-9);
  EXPECT_EQ(board->contentOffset(), (CGPoint{800, 600}));
  board->layoutIfNeeded();
  const CGRect shown = board->contentRect();
  EXPECT_NEAR(shown.origin.x, 400, 1e-6);
  EXPECT_NEAR(shown.origin.y, 300, 1e-6);
  EXPECT_NEAR(shown.size.width, 512, 1e-6);
  EXPECT_NEAR(shown.size.height, 384, 1e-6);

  // Beyond the maximum zoom: the rectangle grows to what the maximum shows.
  board->setContentRect({{0, 0}, {10, 10}});
  // Fitting 10 x 10 would take a zoom of 768 / 10 = 76.8, far above the limit of about 2.844, so
  // the limit wins.
  EXPECT_NEAR(board->zoomScale(), board->maximumZoomScale(), 1e-9);
}

TEST_F(ShareDataBoardViewTest, WithZoomOffTheLimitsAreTheShownScale) {
  board->currentView()->setSize({1920, 1080});
  board->setZoomEnabled(false);
  board->setContentRect({{0, 0}, {960, 720}});
  EXPECT_NEAR(board->zoomScale(), 1024.0 / 960, 1e-9);
  // With zooming off, both limits equal the zoom just set, 1024 / 960 = 1.067, instead of the
  // range derived from the page size. That leaves no room to zoom.
  EXPECT_EQ(board->minimumZoomScale(), board->zoomScale());
  EXPECT_EQ(board->maximumZoomScale(), board->zoomScale());
}

TEST_F(ShareDataBoardViewTest, AZeroRectangleShowsTheWholePageAndAZeroPageResets) {
  double maximum = 0, minimum = 0;
  // A zero page size has no side ratios to work with, so the calculation answers zoom 1 and
  // maximum 4.
  EXPECT_EQ(board->defaultZoomScale_max_min({0, 0}, &maximum, &minimum), 1);
  EXPECT_EQ(maximum, 4);
  board->currentView()->setSize({1920, 1080});
  board->setContentRect({{400, 300}, {512, 384}});
  board->setContentRect({});
  EXPECT_NEAR(board->zoomScale(), 1024.0 / 1920, 1e-9);
  // The whole page passed as an explicit rectangle ends at y -192; the zero rectangle leaves the
  // offset at the origin instead.
  EXPECT_EQ(board->contentOffset(), (CGPoint{0, 0}));
  board->currentView()->setSize({0, 0});
  EXPECT_EQ(board->zoomScale(), 1);
  EXPECT_EQ(board->maximumZoomScale(), 1);
}

TEST_F(ShareDataBoardViewTest, ThePageSizeChangeIsReportedHalfASecondLater) {
  board->currentView()->setSize({1920, 1080});
  oskit::MainQueue::advanceBy(499);
  EXPECT_EQ(delegate->reports, 0);
  oskit::MainQueue::advanceBy(1);
  EXPECT_EQ(delegate->reports, 1);
  // A drag that goes on decelerating has not finished moving, so it must not add a report.
  board->scrollViewDidEndDragging_willDecelerate(*board, true);
  EXPECT_EQ(delegate->reports, 1) << "still moving";
  board->dragBy(-10, -10);
  // Only a lower bound is checked, so one drag may report more than once.
  EXPECT_GE(delegate->reports, 2);
}

TEST_F(ShareDataBoardViewTest, ASmallPageIsCentredOnTheBoard) {
  board->currentView()->setSize({960, 720});
  board->setContentRect({{0, 0}, {960, 720}});
  board->layoutIfNeeded();
  EXPECT_EQ(board->contentOffset().y, 0);
  const CGRect page = board->currentView()->convertRect_toView(board->currentView()->bounds(), board.get());
  EXPECT_NEAR(page.origin.x, 0, 1e-6);
  EXPECT_NEAR(page.size.width, 1024, 1e-6);
}

class RecordingGestures : public gestureDelegate {
 public:
  void pageNext() override { turns.push_back("next"); }
  void pagePrevious() override { turns.push_back("previous"); }
  bool isDocChanged() override { return docChanged; }
  bool respondsToChangeToolBarState() const override { return true; }
  void changeToolBarState(bool twoFingers) override { toolBar.push_back(twoFingers); }
  std::vector<std::string> turns;
  std::vector<bool> toolBar;
  bool docChanged = false;
};

class ShareDataContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container->setFrame({{0, 0}, {1024, 768}});
    container->addDataViews();
    container->setGestureDelegate(gestures);
  }
  // Plays one pan starting at (500, 400). The velocity is set before the ended event, so it is
  // there when the pan finishes. It is horizontal only and takes its sign from dx, so callers pass
  // speed as a positive number.
  void swipe(double dx, double dy, double speed, int touches = 1) {
    auto& pan = *container->panGesture();
    pan.setNumberOfTouches(touches);
    pan.fire(UIGestureRecognizerState::began, {500, 400});
    pan.fire(UIGestureRecognizerState::changed, {500 + dx, 400 + dy});
    pan.setVelocity({dx > 0 ? speed : -speed, 0});
    pan.fire(UIGestureRecognizerState::ended, {500 + dx, 400 + dy});
  }

  oskit::VirtualClockScope clock;
  std::shared_ptr<ShareDataContainer> container = std::make_shared<ShareDataContainer>();
  std::shared_ptr<RecordingGestures> gestures = std::make_shared<RecordingGestures>();
};

TEST_F(ShareDataContainerTest, FastLevelSwipesTurnPages) {
  struct Case {
    double dx, dy, speed;
    const char* turn;
  };
  // A turn needs both speed and a level path: 150 across at 1200 turns the page but at 900 does
  // not, and 120 down against 150 across is refused even at 1500. Moving right means previous,
  // moving left means next.
  for (const Case& c : {Case{150, 20, 1200, "previous"}, Case{150, 20, 900, nullptr}, Case{-150, -20, 1200, "next"},
                        Case{-150, 120, 1500, nullptr}}) {
    gestures->turns.clear();
    swipe(c.dx, c.dy, c.speed);
    if (c.turn) EXPECT_EQ(gestures->turns, (std::vector<std::string>{c.turn})) << c.dx << " at " << c.speed;
    else EXPECT_TRUE(gestures->turns.empty()) << c.dx << "," << c.dy << " at " << c.speed;
  }
  EXPECT_TRUE(gestures->toolBar.empty()) << "one finger leaves the toolbar alone";
}

TEST_F(ShareDataContainerTest, ATwoFingerPanWhileLockedFlushesTheStrokeAndTogglesTheToolbar) {
  int flushed = 0;
  auto* drawing = container->shareDataBoardView()->currentView()->annotationDelegate();
  drawing->setOutputBlock([&](int, CAntObjPdu*) { ++flushed; });
  container->unlock();
  ASSERT_TRUE(container->shareDataBoardView()->isScrollEnabled());
  // Locking reserves one finger for drawing: the pan then needs two touches and the board stops
  // scrolling. Unlocking at the end of the test restores both.
  container->lock();
  EXPECT_EQ(container->panGesture()->minimumNumberOfTouches(), 2);
  EXPECT_FALSE(container->shareDataBoardView()->isScrollEnabled());
  // The movement is too short and slow to turn a page. The toolbar gets true and then false, and
  // the output block runs once.
  swipe(10, 0, 10, 2);
  EXPECT_EQ(flushed, 1);
  EXPECT_EQ(gestures->toolBar, (std::vector<bool>{true, false}));

  gestures->toolBar.clear();
  gestures->docChanged = true;
  swipe(-200, 0, 2000, 2);
  EXPECT_EQ(gestures->toolBar, (std::vector<bool>{true})) << "a page turn into another document keeps it";
  container->unlock();
  EXPECT_EQ(container->panGesture()->minimumNumberOfTouches(), 1);
  EXPECT_TRUE(container->shareDataBoardView()->isScrollEnabled());
}

TEST_F(ShareDataContainerTest, APlaybackViewFillsTheContainerAndComesToTheFront) {
  auto playback = std::make_shared<oskit::ui::UIView>();
  container->addView(playback);
  container->layoutSubviews();
  EXPECT_EQ(playback->frame(), container->bounds());
  EXPECT_EQ(container->shareDataBoardView()->frame(), container->bounds());
  // Puts the board in front on purpose, so the next check proves that setHiddenAnnotaion raises
  // the playback view again. The last subview is the frontmost one.
  container->bringSubviewToFront(container->shareDataBoardView().get());
  container->setHiddenAnnotaion(true);
  EXPECT_EQ(container->subviews().back(), playback);
  container->removeView();
  EXPECT_EQ(container->viewVideoPlay(), nullptr);
  EXPECT_EQ(playback->superview(), nullptr);
}

}  // namespace
