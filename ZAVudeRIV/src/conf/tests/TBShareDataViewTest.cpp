/*
 * Checks how the page view turns touches into strokes and keeps its two layers and bitmaps in step
 * with its size. The tests call the touch handlers directly and judge them by the number of points
 * in each stroke handed to the output block, or by the painted pixels. A stroke collects points
 * while one finger moves inside the page; lifting, cancelling, a page turn or a cleared screen
 * decide when it is sent. In handwriting mode a timer also sends the growing stroke, driven here
 * by the virtual clock.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/TBShareDataView.h"

#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"
#include "ZAVudeRIV/src/conf/tests/AntDrawingSupport.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"

using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIEvent;
using oskit::ui::UITouch;

namespace {

// Both points of the touch are the same, which suits a page whose origin lies at zero, as SetUp
// arranges.
std::vector<UITouch> Finger(CGPoint at) { return {UITouch(at, at)}; }
std::vector<UITouch> TwoFingers(CGPoint at) { return {UITouch(at, at), UITouch({at.x + 30, at.y}, {at.x + 30, at.y})}; }

class TBShareDataViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page->setSize({200, 100});
    // Half of 200 x 100, which puts the page's origin at (0, 0).
    page->setCenter({100, 50});  // its window coordinates are its own
    page->setScale(1);
    page->annotationDelegate()->setParamOfType_color_width(CAntObjPdu::kPen, 0x640000FF, 2);
    // Keeps only the point count of each stroke sent, so nothing depends on the stroke object
    // after the call.
    page->annotationDelegate()->setOutputBlock(
        [this](int, CAntObjPdu* stroke) { sentPoints.push_back(stroke->GetPoints().size()); });
  }

  void began(std::vector<UITouch> touches) { page->touchesBegan_withEvent(touches, UIEvent{touches}); }
  void moved(std::vector<UITouch> touches) { page->touchesMoved_withEvent(touches, UIEvent{touches}); }
  void ended(std::vector<UITouch> touches) { page->touchesEnded_withEvent(touches, UIEvent{touches}); }
  int painted() const {
    return antdrawing::PaintedPixels(*static_cast<AnnotationDelegateImpl*>(page->annotationDelegate())
                                          ->annotationContext()
                                          ->makeImage());
  }

  oskit::VirtualClockScope clock;
  std::shared_ptr<TBShareDataView> page = std::make_shared<TBShareDataView>();
  std::vector<size_t> sentPoints;
};

TEST_F(TBShareDataViewTest, BothLayersAndBitmapsFollowThePageSize) {
  EXPECT_EQ(page->annotationLayer()->frame, (CGRect{{0, 0}, {200, 100}}));
  EXPECT_EQ(page->bgLayer()->frame, (CGRect{{0, 0}, {200, 100}}));
  ASSERT_EQ(page->layer().sublayers().size(), 2u);
  EXPECT_EQ(page->layer().sublayers()[0], page->bgLayer()) << "pictures under the strokes";
  auto* drawing = static_cast<AnnotationDelegateImpl*>(page->annotationDelegate());
  EXPECT_EQ(drawing->annotationContext()->size(), (CGSize{200, 100}));
  const auto* before = drawing->annotationContext();
  // Sizes are compared after rounding: 200.3 x 99.8 is still 200 x 100. A new bitmap here would
  // lose the strokes already painted.
  page->setSize({200.3, 99.8});
  EXPECT_EQ(drawing->annotationContext(), before) << "sub-point changes keep the bitmap";
  page->setSize({400, 300});
  EXPECT_EQ(drawing->annotationContext()->size(), (CGSize{400, 300}));
  EXPECT_EQ(static_cast<AnnotationBgDelegateImpl*>(page->bgDelegate())->bgContext()->size(), (CGSize{400, 300}));
  page->setScale(0.5);
  EXPECT_EQ(page->annotationDelegate()->bgScale(), 0.5);
}

TEST_F(TBShareDataViewTest, AFingerLeavingThePageStopsDrawingAndLiftingSendsWhatWasCollected) {
  began(Finger({10, 50}));
  moved(Finger({50, 50}));
  moved(Finger({250, 50}));  // outside
  moved(Finger({260, 60}));
  ended(Finger({270, 60}));
  // The points are (10, 50) and (50, 50). At x 250 the finger is beyond the page's width of 200,
  // and from then on neither the moves nor the lifting point are added.
  EXPECT_EQ(sentPoints, (std::vector<size_t>{2}));
  EXPECT_GT(painted(), 0);
}

TEST_F(TBShareDataViewTest, TwoFingersNeitherStartNorExtendAStroke) {
  began(TwoFingers({10, 50}));
  moved(TwoFingers({50, 50}));
  EXPECT_EQ(painted(), 0);
  EXPECT_TRUE(sentPoints.empty());
}

TEST_F(TBShareDataViewTest, APageTurnDuringAStrokeIgnoresTheRestAndSendsItOnLifting) {
  began(Finger({10, 50}));
  moved(Finger({40, 50}));
  page->setIsPageTurn(true);
  moved(Finger({80, 50}));
  ended(Finger({90, 50}));
  // Only the points from before the turn, at x 10 and 40, are sent; those at 80 and 90 are
  // dropped.
  EXPECT_EQ(sentPoints, (std::vector<size_t>{2}));
  began(Finger({10, 10}));
  EXPECT_FALSE(page->isPageTurn()) << "the next touch draws again";
}

TEST_F(TBShareDataViewTest, AClearedScreenEndsTheStrokeOnlyByResettingItsFlag) {
  page->setHandwriting(true);
  began(Finger({10, 50}));
  page->setClearScreen(true);
  moved(Finger({40, 50}));
  // The single point is the one from the touch's start; the move to x 40 is not added. The clock
  // stands still in this test, so the handwriting timer has no part in it.
  EXPECT_EQ(sentPoints, (std::vector<size_t>{1})) << "the running handwriting stroke is flushed once";
  ended(Finger({90, 50}));
  EXPECT_FALSE(page->clearScreen());
  EXPECT_EQ(sentPoints.size(), 1u);
}

TEST_F(TBShareDataViewTest, HandwritingSendsTheGrowingStrokeEveryTenthOfASecond) {
  page->setHandwriting(true);
  began(Finger({10, 50}));
  oskit::MainQueue::advanceBy(50);
  moved(Finger({20, 50}));
  oskit::MainQueue::advanceBy(100);
  moved(Finger({30, 50}));
  oskit::MainQueue::advanceBy(200);
  ended(Finger({40, 50}));
  // The timer fires at 100, 200 and 300 ms. At 100 the stroke has 2 points, the third arrives at
  // 150, so the next two records have 3. Lifting at 350 adds the fourth point and sends it.
  EXPECT_EQ(sentPoints, (std::vector<size_t>{2, 3, 3, 4})) << "three growing records, then the final one";
  oskit::MainQueue::advanceBy(500);
  EXPECT_EQ(sentPoints.size(), 4u) << "the timer stops with the touch";

  page->annotationDelegate()->setParamOfType_color_width(CAntObjPdu::kEraser, 0, 30);
  began(Finger({10, 50}));
  oskit::MainQueue::advanceBy(300);
  EXPECT_EQ(sentPoints.size(), 4u) << "only the pen is sent while it grows";
}

TEST_F(TBShareDataViewTest, ACancelledTouchFlushesItsStroke) {
  began(Finger({10, 50}));
  moved(Finger({40, 50}));
  // The cancelled touch adds no point of its own; the stroke goes out with the two it had.
  page->touchesCancelled_withEvent(Finger({40, 50}), UIEvent{});
  EXPECT_EQ(sentPoints, (std::vector<size_t>{2}));
}

TEST(TBGeometryTest, RoundedComparisonsAndScaling) {
  // Rounding comes before comparing, so the distance alone does not decide: 100.4 and 99.6 both
  // become 100 and match, while 100.5 becomes 101 and differs from 100.4.
  EXPECT_TRUE(TBSizeEqualRounded({100.4, 10}, {99.6, 10}));
  EXPECT_FALSE(TBSizeEqualRounded({100.5, 10}, {100.4, 10}));
  EXPECT_TRUE(TBRectEqualRounded({{0.2, 0.4}, {10, 10}}, {{0, 0}, {10.3, 9.9}}));
  EXPECT_FALSE(TBRectEqualRounded({{0.6, 0}, {10, 10}}, {{0, 0}, {10, 10}}));
  EXPECT_EQ(TBRectScale({{10, 20}, {30, 40}}, 0.5, 0, 0), (CGRect{{5, 10}, {15, 20}}));
  // A rectangle without width gives the zero rectangle; even the origin, which would have been (5,
  // 10), is dropped.
  EXPECT_EQ(TBRectScale({{10, 20}, {0, 40}}, 0.5, 0, 0), (CGRect{}));
}

}  // namespace
