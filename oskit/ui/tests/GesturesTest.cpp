#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UILongPressGestureRecognizer.h"
#include "oskit/ui/UIPanGestureRecognizer.h"
#include "oskit/ui/UIPinchGestureRecognizer.h"
#include "oskit/ui/UIScrollView.h"
#include "oskit/ui/UISwipeGestureRecognizer.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {
class OnlyInside : public UIGestureRecognizerDelegate {
 public:
  UIView* allowed = nullptr;
  bool gestureRecognizer_shouldReceiveTouch(UIGestureRecognizer&, UIView* touched) override {
    return touched == allowed;
  }
};

class GesturesTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    area = UIView::create(CGRectMake(0, 100, 375, 300));
    window->addSubview(area);
  }
  std::vector<std::string> seen;
  std::shared_ptr<UIView> area;
};

std::string stateName(UIGestureRecognizerState s) {
  switch (s) {
    case UIGestureRecognizerState::began: return "began";
    case UIGestureRecognizerState::changed: return "changed";
    case UIGestureRecognizerState::ended: return "ended";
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
  EXPECT_FALSE(UITestDriver::longPressAtPoint(*area, {200, 200}));  // the delegate refuses outside `inner`
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(GesturesTest, PanReportsItsTranslationAndPinchItsScale) {
  CGPoint moved;
  auto pan = std::make_shared<UIPanGestureRecognizer>([&](UIGestureRecognizer& r) {
    seen.push_back(stateName(r.state()));
    moved = static_cast<UIPanGestureRecognizer&>(r).translationInView(nullptr);
  });
  area->addGestureRecognizer(pan);
  CGFloat scale = 0;
  area->addGestureRecognizer(std::make_shared<UIPinchGestureRecognizer>(
      [&](UIGestureRecognizer& r) { scale = static_cast<UIPinchGestureRecognizer&>(r).scale(); }));
  ASSERT_TRUE(UITestDriver::pan(*area, 30, -12));
  EXPECT_EQ(seen, (std::vector<std::string>{"began", "changed", "ended"}));
  EXPECT_EQ(moved, (CGPoint{30, -12}));
  ASSERT_TRUE(UITestDriver::pinch(*area, 2.5));
  EXPECT_EQ(scale, 2.5);
}

TEST_F(GesturesTest, SwipeMatchesDirectionAndPagesScrollViewsWithoutRecognisers) {
  auto swipe = std::make_shared<UISwipeGestureRecognizer>([&](UIGestureRecognizer&) { seen.push_back("left"); });
  swipe->setDirection(UISwipeGestureRecognizerDirectionLeft);
  area->addGestureRecognizer(swipe);
  EXPECT_FALSE(UITestDriver::swipe(*area, UISwipeGestureRecognizerDirectionRight));
  EXPECT_TRUE(UITestDriver::swipe(*area, UISwipeGestureRecognizerDirectionLeft));
  EXPECT_EQ(seen, std::vector<std::string>{"left"});

  auto pages = std::make_shared<UIScrollView>(CGRectMake(0, 0, 375, 300));
  pages->setPagingEnabled(true);
  pages->setContentSize({375 * 3, 300});
  window->addSubview(pages);
  EXPECT_TRUE(UITestDriver::swipe(*pages, UISwipeGestureRecognizerDirectionLeft));
  EXPECT_EQ(pages->contentOffset().x, 375);
  UITestDriver::scroll(*pages, -200, 0);  // more than half a page rounds on to the next
  EXPECT_EQ(pages->contentOffset().x, 750);
}
