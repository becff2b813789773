/*
 * Plays taps, presses, pans, pinches, swipes and strokes on views through UITestDriver and checks
 * who hears them. Handlers append a word to `seen`, or a touch to a recorder's own list, and the
 * whole list is compared afterwards, so a missing, extra or misplaced event fails the test. The
 * driver has delivered everything when it returns, and its result tells whether anything took the
 * gesture. Together the tests fix the order of precedence between recognisers, controls, scroll
 * views and the views around them.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UILongPressGestureRecognizer.h"
#include "oskit/ui/UIPanGestureRecognizer.h"
#include "oskit/ui/UIPinchGestureRecognizer.h"
#include "oskit/ui/UIScrollView.h"
#include "oskit/ui/UISwipeGestureRecognizer.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIControl.h"

using namespace oskit::ui;

namespace {
// Lets a recogniser take a touch only when it landed on exactly one view. The pointers are
// compared, so a touch on a child of `allowed` is refused too.
class OnlyInside : public UIGestureRecognizerDelegate {
 public:
  // Not owned and never followed, only compared; while it is null, a touch on any view is refused.
  UIView* allowed = nullptr;
  bool gestureRecognizer_shouldReceiveTouch(UIGestureRecognizer&, UIView* touched) override {
    return touched == allowed;
  }
};

class GesturesTest : public UIKitFixture {
 protected:
  // The base set-up runs first because the area is added to its window.
  void SetUp() override {
    UIKitFixture::SetUp();
    area = UIView::create(CGRectMake(0, 100, 375, 300));
    window->addSubview(area);
  }
  // Shared by the handlers of a test. Googletest builds a new fixture for each test, so it starts
  // empty.
  std::vector<std::string> seen;
  std::shared_ptr<UIView> area;
};

std::string stateName(UIGestureRecognizerState s) {
  switch (s) {
    case UIGestureRecognizerState::began: return "began";
    case UIGestureRecognizerState::changed: return "changed";
    case UIGestureRecognizerState::ended: return "ended";
    // States not named above are still recorded, so an unexpected one shows up in the compared
    // list instead of vanishing.
    default: return "other";
  }
}
}  // namespace

TEST_F(GesturesTest, LongPressBeginsThenEndsAndHonoursItsDelegate) {
  auto inner = UIView::create(CGRectMake(10, 10, 50, 50));
  area->addSubview(inner);
  auto press = std::make_shared<UILongPressGestureRecognizer>(
      [&](UIGestureRecognizer& r) { seen.push_back(stateName(r.state())); });
  auto delegate = std::make_shared<OnlyInside>();
  delegate->allowed = inner.get();
  press->setDelegate(delegate);
  area->addGestureRecognizer(press);
  EXPECT_TRUE(UITestDriver::longPress(*inner));
  EXPECT_EQ(seen, (std::vector<std::string>{"began", "ended"}));
  // The point is beyond `inner`, which covers 10 to 60, so the touched view is the area itself and
  // does not match the delegate's view.
  EXPECT_FALSE(UITestDriver::longPressAtPoint(*area, {200, 200}));  // the delegate refuses outside `inner`
  // Still the two entries from the first press: the refused one did not even report a failed
  // state.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(GesturesTest, PanReportsItsTranslationAndPinchItsScale) {
  CGPoint moved;
  // The cast holds because this handler is attached to a pan recogniser only. `moved` is
  // overwritten at each state, so the value compared below is the one at the end of the pan.
  auto pan = std::make_shared<UIPanGestureRecognizer>([&](UIGestureRecognizer& r) {
    seen.push_back(stateName(r.state()));
    moved = static_cast<UIPanGestureRecognizer&>(r).translationInView(nullptr);
  });
  area->addGestureRecognizer(pan);
  CGFloat scale = 0;
  // Sits on the same view as the pan recogniser, so each gesture also has to find the right one of
  // the two.
  area->addGestureRecognizer(std::make_shared<UIPinchGestureRecognizer>(
      [&](UIGestureRecognizer& r) { scale = static_cast<UIPinchGestureRecognizer&>(r).scale(); }));
  ASSERT_TRUE(UITestDriver::pan(*area, 30, -12));
  EXPECT_EQ(seen, (std::vector<std::string>{"began", "changed", "ended"}));
  EXPECT_EQ(moved, (CGPoint{30, -12}));
  ASSERT_TRUE(UITestDriver::pinch(*area, 2.5));
  // Compared exactly, as 2.5 has an exact binary form and the driver's factor should arrive
  // unchanged.
  EXPECT_EQ(scale, 2.5);
}

TEST_F(GesturesTest, SwipeMatchesDirectionAndPagesScrollViewsWithoutRecognisers) {
  auto swipe = std::make_shared<UISwipeGestureRecognizer>([&](UIGestureRecognizer&) { seen.push_back("left"); });
  swipe->setDirection(UISwipeGestureRecognizerDirectionLeft);
  area->addGestureRecognizer(swipe);
  // Nothing takes the swipe, so the driver reports false and `seen` stays empty; the single "left"
  // below comes from the second swipe.
  EXPECT_FALSE(UITestDriver::swipe(*area, UISwipeGestureRecognizerDirectionRight));
  EXPECT_TRUE(UITestDriver::swipe(*area, UISwipeGestureRecognizerDirectionLeft));
  EXPECT_EQ(seen, std::vector<std::string>{"left"});

  auto pages = std::make_shared<UIScrollView>(CGRectMake(0, 0, 375, 300));
  pages->setPagingEnabled(true);
  pages->setContentSize({375 * 3, 300});
  // Added to the window after the area, and the test gives it no recogniser: the swipe has to turn
  // the page by itself.
  window->addSubview(pages);
  EXPECT_TRUE(UITestDriver::swipe(*pages, UISwipeGestureRecognizerDirectionLeft));
  EXPECT_EQ(pages->contentOffset().x, 375);
  UITestDriver::scroll(*pages, -200, 0);  // more than half a page rounds on to the next
  // The finger moves 200 to the left, so the offset grows from 375 to 575, which is 1.53 pages and
  // settles on page 2 at 750. That is also the last page, since the content is 1125 wide.
  EXPECT_EQ(pages->contentOffset().x, 750);
}

TEST_F(GesturesTest, ADoubleTapGoesToTheDoubleTapRecogniserAndASingleTapPastIt) {
  auto doubleTap = std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { seen.push_back("double"); });
  doubleTap->setNumberOfTapsRequired(2);
  auto inner = UIView::create(CGRectMake(0, 0, 100, 100));
  area->addSubview(inner);
  inner->addGestureRecognizer(doubleTap);
  area->addGestureRecognizer(
      std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { seen.push_back("single"); }));
  // One tap does not satisfy the recogniser on `inner`, so the tap passes on to the one on the
  // area.
  ASSERT_TRUE(UITestDriver::tap(*inner));
  // Gives "double" alone: once the inner recogniser has taken the taps, the area does not hear
  // them as single ones.
  ASSERT_TRUE(UITestDriver::doubleTapAtPoint(*inner, {50, 50}));
  EXPECT_EQ(seen, (std::vector<std::string>{"single", "double"}));
}

TEST_F(GesturesTest, ASingleTapOnAnEnabledControlIsTheControlsActionNotTheSurroundingRecognisers) {
  area->addGestureRecognizer(
      std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { seen.push_back("area"); }));
  auto control = std::make_shared<UIControl>(CGRectMake(10, 10, 80, 40));
  control->addTarget_action_forControlEvents([&](UIControl&) { seen.push_back("control"); }, UIControlEventTouchUpInside);
  area->addSubview(control);
  ASSERT_TRUE(UITestDriver::tap(*control));
  // Outside the control, which ends at (90, 50), so the area's recogniser gets this tap.
  ASSERT_TRUE(UITestDriver::tapAtPoint(*area, {200, 200}));
  // A disabled control leaves the tap to the view around it.
  control->setEnabled(false);
  ASSERT_TRUE(UITestDriver::tap(*control));
  // A recogniser of the control itself still hears it.
  control->setEnabled(true);
  control->addGestureRecognizer(
      std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { seen.push_back("own"); }));
  ASSERT_TRUE(UITestDriver::tap(*control));
  // One entry for each tap, in order. The last gives "own" without a second "control": a
  // recogniser on the control itself takes the tap in place of the control's action.
  EXPECT_EQ(seen, (std::vector<std::string>{"control", "area", "area", "own"}));
}

namespace {
// Records the touches it hears, in its own coordinates.
class TouchRecorder : public UIView {
 public:
  using UIView::UIView;
  std::vector<std::string> heard;
  void touchesBegan_withEvent(const std::vector<UITouch>& t, const UIEvent&) override { note("began", t); }
  void touchesMoved_withEvent(const std::vector<UITouch>& t, const UIEvent&) override { note("moved", t); }
  void touchesEnded_withEvent(const std::vector<UITouch>& t, const UIEvent&) override { note("ended", t); }

 private:
  // Writes one line for each call, from the first touch only, so the list must not be empty. Both
  // positions are converted to this view's coordinates and cut to whole numbers, which loses
  // nothing for the points used here.
  void note(const std::string& phase, const std::vector<UITouch>& t) {
    CGPoint p = t.front().locationInView(this), before = t.front().previousLocationInView(this);
    heard.push_back(phase + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " from " +
                    std::to_string(int(before.x)) + "," + std::to_string(int(before.y)));
  }
};
}  // namespace

TEST_F(GesturesTest, AFingerIsHeardByTheViewItTouchedAndUpTheChainPastViewsThatIgnoreIt) {
  auto recorder = std::make_shared<TouchRecorder>(CGRectMake(10, 10, 200, 200));
  area->addSubview(recorder);
  auto child = UIView::create(CGRectMake(0, 0, 50, 50));  // handles nothing: the recorder hears it
  recorder->addSubview(child);
  // The last point, x = 300, lies outside the recorder, which is 200 wide. The finger still
  // belongs to the view where it came down, so the move and the end are heard all the same. The
  // child sits at the recorder's origin, so both use the same coordinates.
  ASSERT_TRUE(UITestDriver::drawStroke(*child, {{5, 5}, {20, 30}, {300, 40}}));
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"began 5,5 from 5,5", "moved 20,30 from 5,5",
                                                       "moved 300,40 from 20,30", "ended 300,40 from 300,40"}));
  // The stroke has lifted its finger, so there is nothing left to move.
  EXPECT_FALSE(UITestDriver::touchMove({1, 1}));  // no finger on the screen
}

TEST_F(GesturesTest, AControlTellsTouchesAndDragsInsideFromOutside) {
  auto control = std::make_shared<UIControl>(CGRectMake(0, 0, 100, 100));
  area->addSubview(control);
  control->addTarget_action_forControlEvents([&](UIControl&) { seen.push_back("down"); }, UIControlEventTouchDown);
  control->addTarget_action_forControlEvents([&](UIControl&) { seen.push_back("drag in"); },
                                             UIControlEventTouchDragInside);
  control->addTarget_action_forControlEvents([&](UIControl&) { seen.push_back("drag out"); },
                                             UIControlEventTouchDragOutside);
  control->addTarget_action_forControlEvents([&](UIControl&) { seen.push_back("up out"); },
                                             UIControlEventTouchUpOutside);
  // Filled by a handler for all touch events, which runs beside the specific ones and so adds one
  // y for each of the four events.
  std::vector<double> ys;
  control->addTarget_action_forControlEvents(
      [&](UIControl& c) { ys.push_back(c.currentEvent().touches.front().locationInView(&c).y); },
      UIControlEventAllTouchEvents);
  // Down at the centre, a drag within the bounds, then one to 10 points above the top edge, which
  // already counts as outside.
  ASSERT_TRUE(UITestDriver::drawStroke(*control, {{50, 50}, {50, 20}, {50, -10}}));
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "drag in", "drag out", "up out"}));
  // -10 comes twice: once for the drag that leaves the control and once for the finger lifting at
  // the same place.
  EXPECT_EQ(ys, (std::vector<double>{50, 20, -10, -10}));
}
