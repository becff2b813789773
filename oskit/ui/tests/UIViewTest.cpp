/*
 * Exercises the view layer on small view trees whose expected coordinates can be worked out by
 * hand. Views are attached to the fixture's window where hit testing, taps or window coordinates
 * are involved, while the tests of tree order, autoresizing and button layout work on detached
 * views. The button layout tests call layoutIfNeeded after changing a property and before reading
 * a frame, so that they compare finished layouts. Taps enter through UITestDriver, and their
 * effects are counted in locals that the callbacks capture by reference.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

// GoogleTest constructs a new fixture object for each test, and the window member the tests use
// comes from UIKitFixture.
class UIViewTest : public UIKitFixture {};

TEST_F(UIViewTest, ConvertsPointsThroughOffsetsBoundsAndTransforms) {
  auto outer = UIView::create(CGRectMake(10, 20, 200, 200));
  auto inner = UIView::create(CGRectMake(30, 40, 50, 50));
  outer->addSubview(inner);
  window->addSubview(outer);
  // Each step up adds the frame origin: (1, 2) + (30, 40) + (10, 20) = (41, 62). The next check
  // runs the same path backwards.
  EXPECT_EQ(inner->convertPoint_toView({1, 2}, window.get()), (CGPoint{41, 62}));
  EXPECT_EQ(window->convertPoint_toView({41, 62}, inner.get()), (CGPoint{1, 2}));

  // The bounds origin is subtracted on the way up: inner's origin (30, 40) becomes (30, -60), and
  // outer's frame origin then gives (40, -40).
  outer->setBounds(CGRectMake(0, 100, 200, 200));  // content scrolled up by 100
  EXPECT_EQ(inner->convertPoint_toView({0, 0}, window.get()), (CGPoint{40, -40}));

  outer->setBounds(CGRectMake(0, 0, 200, 200));
  // Doubling the 50-point square about its centre puts the top left corner 50 points from it
  // instead of 25, hence 55 - 50 = 5 and 65 - 50 = 15.
  inner->setTransform(CGAffineTransform::makeScale(2, 2));  // about its centre (55, 65)
  CGPoint p = inner->convertPoint_toView({0, 0}, outer.get());
  EXPECT_DOUBLE_EQ(p.x, 5);
  EXPECT_DOUBLE_EQ(p.y, 15);
}

TEST_F(UIViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViews) {
  auto back = UIView::create(CGRectMake(0, 0, 100, 100));
  auto front = UIView::create(CGRectMake(0, 0, 100, 100));
  window->addSubview(back);
  window->addSubview(front);
  // The two views cover the same area, so the one added last wins. Each property is put back
  // before the next is tried, so that every miss has a single cause.
  EXPECT_EQ(window->hitTest({50, 50}), front.get());
  front->setHidden(true);
  EXPECT_EQ(window->hitTest({50, 50}), back.get());
  front->setHidden(false);
  front->setAlpha(0);
  EXPECT_EQ(window->hitTest({50, 50}), back.get());
  front->setAlpha(1);
  front->setUserInteractionEnabled(false);
  EXPECT_EQ(window->hitTest({50, 50}), back.get());
  // This point lies outside both 100 by 100 views, which leaves the window itself as the answer.
  EXPECT_EQ(window->hitTest({150, 150}), window.get());
}

TEST_F(UIViewTest, TreeKeepsOrderAndFindsTags) {
  auto parent = UIView::create();
  auto a = UIView::create(), b = UIView::create(), c = UIView::create();
  a->setTag(1);
  b->setTag(2);
  c->setTag(3);
  parent->addSubview(a);
  parent->addSubview(b);
  // The order is now c, a, b. Bringing c to the front makes it a, b, c, and adding a again makes
  // it b, c, a.
  parent->insertSubview_belowSubview(c, a.get());
  ASSERT_EQ(parent->subviews().size(), 3u);
  EXPECT_EQ(parent->subviews()[0], c);
  parent->bringSubviewToFront(c.get());
  EXPECT_EQ(parent->subviews().back(), c);
  EXPECT_EQ(parent->viewWithTag(2), b);
  parent->addSubview(a);  // moving to the front, not a second copy
  EXPECT_EQ(parent->subviews().size(), 3u);
  EXPECT_EQ(parent->subviews().back(), a);
  // The local b still holds the view, so its superview can be asked for after the removal.
  b->removeFromSuperview();
  EXPECT_EQ(b->superview(), nullptr);
  EXPECT_EQ(parent->viewWithTag(2), nullptr);
}

TEST_F(UIViewTest, AutoresizingFollowsTheSuperviewsSize) {
  auto parent = UIView::create(CGRectMake(0, 0, 100, 100));
  auto child = UIView::create(CGRectMake(10, 10, 80, 20));
  // The parent grows by 100 across and 50 down. The flexible width takes the 100 (80 to 180) and
  // the flexible top margin takes the 50 (10 to 60), while the left margin and the height stay
  // fixed.
  child->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  parent->addSubview(child);
  parent->setFrame(CGRectMake(0, 0, 200, 150));
  EXPECT_EQ(child->frame(), CGRectMake(10, 60, 180, 20));
}

TEST_F(UIViewTest, ButtonTapRunsItsActionUnlessDisabled) {
  auto button = UIButton::buttonWithType(UIButtonType::custom);
  button->setFrame(CGRectMake(20, 20, 100, 40));
  button->setTitle_forState("Login", UIControlStateNormal);
  button->setTitle_forState("Selected", UIControlStateSelected);
  window->addSubview(button);
  int taps = 0;
  button->addTarget_action_forControlEvents([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside);

  // The driver finds the button by its visible title, so the normal state's title must be showing.
  // The rest of the test means nothing if this tap misses, hence the assert.
  ASSERT_TRUE(UITestDriver::tapText("Login"));
  EXPECT_EQ(taps, 1);
  button->setEnabled(false);
  // Aimed at the button itself rather than its text, so the unchanged count comes from the
  // disabled state and not from a failed search.
  UITestDriver::tap(*button);
  EXPECT_EQ(taps, 1);
  button->setEnabled(true);
  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "Selected");
  // A state without its own title falls back to the normal one.
  button->setSelected(false);
  EXPECT_EQ(button->currentTitle(), "Login");
}

TEST_F(UIViewTest, ButtonEdgeInsetsMoveTheTitleWithoutCuttingIt) {
  auto button = UIButton::buttonWithType(UIButtonType::custom);
  button->setTitle_forState("Scan", UIControlStateNormal);
  button->setFrame(CGRectMake(0, 0, 200, 44));
  button->layoutIfNeeded();
  // The title's natural size in a button with ample room, the reference for every case and for the
  // narrow button at the end.
  const CGRect plain = button->titleLabel()->frame();
  struct Case {
    UIControlContentHorizontalAlignment alignment;
    UIEdgeInsets insets;
    CGFloat dx;
  };
  // Insets are given as top, left, bottom, right. A left inset of 10 moves a left-aligned title by
  // all 10, but a centred one by 5, since the centre of the remaining box moves by half. A right
  // inset of 8 pulls a right-aligned title back by 8.
  for (const Case& c : {Case{UIControlContentHorizontalAlignment::left, {0, 10, 0, 0}, 10},
                        Case{UIControlContentHorizontalAlignment::center, {0, 10, 0, 0}, 5},
                        Case{UIControlContentHorizontalAlignment::right, {0, 0, 0, 8}, -8}}) {
    button->setContentHorizontalAlignment(c.alignment);
    // Clearing the insets of the previous case gives a starting position that depends on this
    // alignment alone.
    button->setTitleEdgeInsets({});
    button->layoutIfNeeded();
    const CGRect before = button->titleLabel()->frame();
    button->setTitleEdgeInsets(c.insets);
    button->layoutIfNeeded();
    const CGRect after = button->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(after.origin.x - before.origin.x, c.dx);
    EXPECT_EQ(after.size, plain.size) << "the title keeps the width of its text";
  }
  // Only a button too narrow for its title and insets cuts it.
  button->setFrame(CGRectMake(0, 0, plain.size.width + 4, 44));
  // The title has the text's width + 4 - 10 to fit in, 6 points too few.
  button->setTitleEdgeInsets({0, 10, 0, 0});
  button->layoutIfNeeded();
  EXPECT_LT(button->titleLabel()->frame().size.width, plain.size.width);
}

TEST_F(UIViewTest, ButtonImageStaysInTheBoxItsInsetsLeave) {
  auto button = UIButton::buttonWithType(UIButtonType::custom);
  button->setImage_forState(UIImage::imageWithColor(UIColor::redColor(), {30, 18}), UIControlStateNormal);
  button->setTitle_forState("Video call 00:12", UIControlStateNormal);
  button->setFrame(CGRectMake(0, 0, 200, 44));
  button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::center);
  button->layoutIfNeeded();
  // Where the image sits beside the title without insets, the base for the last two cases.
  const CGFloat centred = button->imageView()->frame().minX();
  struct Case {
    UIControlContentHorizontalAlignment alignment;
    UIEdgeInsets insets;
    // The expected left edge itself, not a shift as in the title test.
    CGFloat x;
  };
  // The first two boxes are exactly as wide as the image: 200 - 20 - 150 = 30 and 200 - 10 - 160 =
  // 30. In the last case the negative right inset keeps the box 200 wide, so it moves by the full
  // 40 instead of half.
  for (const Case& c : {
           // Centred with a long title, a box just the image's width pins the image to it.
           Case{UIControlContentHorizontalAlignment::center, {13, 20, 13, 150}, 20},
           Case{UIControlContentHorizontalAlignment::left, {13, 10, 13, 160}, 10},
           // A box wide enough leaves the image where its insets move it.
           Case{UIControlContentHorizontalAlignment::center, {0, 10, 0, 0}, centred + 5},
           Case{UIControlContentHorizontalAlignment::center, {0, 40, 0, -40}, centred + 40},
       }) {
    button->setContentHorizontalAlignment(c.alignment);
    button->setImageEdgeInsets(c.insets);
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), c.x) << c.insets.left << "/" << c.insets.right;
    // Top and bottom insets are equal in every case, so the image stays at half of the height of
    // 44.
    EXPECT_DOUBLE_EQ(button->imageView()->frame().midY(), 22);
  }
}

TEST_F(UIViewTest, TapRecognizerTakesTheTapBeforeTheControlBelow) {
  auto container = UIView::create(CGRectMake(0, 0, 200, 200));
  auto label = std::make_shared<UILabel>(CGRectMake(10, 10, 100, 30));
  label->setText("Hello");
  container->addSubview(label);
  window->addSubview(container);
  int recognized = 0;
  CGPoint where;
  auto tap = std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer& r) {
    ++recognized;
    where = r.locationInView(container.get());
  });
  container->addGestureRecognizer(tap);
  // The tap lands on the label, yet the recognizer of its superview gets it. The label's centre is
  // (10 + 50, 10 + 15) = (60, 25) in the container.
  ASSERT_TRUE(UITestDriver::tapText("Hello"));
  EXPECT_EQ(recognized, 1);
  EXPECT_EQ(where, (CGPoint{60, 25}));
  tap->setEnabled(false);
  UITestDriver::tapText("Hello");
  EXPECT_EQ(recognized, 1);
}

TEST_F(UIViewTest, WindowsStackByLevelAndTheKeyWindowIsTheLastMadeKey) {
  auto overlay = std::make_shared<UIWindow>();
  overlay->setWindowLevel(UIWindowLevelAlert);
  overlay->setBackgroundColor(UIColor::redColor());
  // Showing the overlay does not make it key, while makeKeyAndVisible below does both for the
  // other window.
  overlay->setHidden(false);
  window->setBackgroundColor(UIColor::blueColor());
  auto later = std::make_shared<UIWindow>();
  later->makeKeyAndVisible();
  auto windows = UIApplication::sharedApplication().windows();
  ASSERT_EQ(windows.size(), 3u);
  // The overlay comes last although another window was shown after it: level counts before the
  // order of showing.
  EXPECT_EQ(windows.back(), overlay.get());
  EXPECT_TRUE(later->isKeyWindow());
  EXPECT_FALSE(window->isKeyWindow());
  // The alert-level window covers the others in a picture of the screen.
  EXPECT_EQ(UIApplication::sharedApplication().snapshotScreen()->colorAtPixel(10, 10).rgbHex(), 0xFF0000u);
  // With the overlay gone the blue of the fixture's window shows, as the window made last was
  // given no background colour.
  overlay->setHidden(true);
  EXPECT_EQ(UIApplication::sharedApplication().snapshotScreen()->colorAtPixel(10, 10).rgbHex(), 0x0000FFu);
}
