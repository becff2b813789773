/*
 * Drives a drawing surface that turns finger touches and received stroke records into a bitmap
 * shown by a layer. Touches run begin, move, end, and the lift hands one record in page units to
 * the output block, where the fixture collects it; received records enter singly through addStroke
 * or as a page through redrawStrokes. Ink is in the bitmap at once and is read there pixel by
 * pixel, while the layer's picture follows with the next frame, a lift or updateDisplayer. The
 * later tests draw the same strokes along two routes and require equal pixels.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationDelegateImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <cmath>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPduText.h"
#include "ZAVudeRIV/src/conf/tests/AntDrawingSupport.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"

using antdrawing::IsClear;
using antdrawing::PixelAt;
using antdrawing::Stroke;
using oskit::ui::CALayer;
using oskit::ui::UIColor;

namespace {

// The low byte is red, here 0xFF. The top byte is cut off before sending, so a record made with
// this colour carries 0xFF.
constexpr uint32_t kOpaqueRed = 0x640000FF;
// Advancing the virtual main queue by this much lets a waiting push of the bitmap to the layer
// run.
constexpr int64_t kFrameMillis = 16;

// A copy of what the output block was handed, points included, so the checks can read it after the
// callback has returned.
struct SentStroke {
  int tag;
  int32_t kind;
  uint32_t width;
  uint32_t colour;
  std::vector<CPointTrack> points;
  tagPOINT end;
};

class AnnotationDelegateImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layer gets its area before the drawing receives it, because a layer whose size rounds to
    // nothing has no bitmap.
    layer->frame = {{0, 0}, {200, 200}};
    drawing.setDisplayer(layer);
    // At scale 1 a point is one pixel and 15 page units make a point, which the coordinates in
    // these tests rely on.
    drawing.setBgScale(1);
    drawing.setOutputBlock([this](int tag, CAntObjPdu* stroke) {
      sent.push_back({tag, stroke->GetType(), stroke->GetWidth(), stroke->GetColor(),
                      {stroke->GetPoints().begin(), stroke->GetPoints().end()}, stroke->GetEndPoint()});
    });
  }

  // Dereferences the context, so it may be used only while a bitmap exists, not after the layer
  // has shrunk to nothing.
  UIColor at(int x, int y) const { return PixelAt(*drawing.annotationContext(), x, y); }

  // Declared first, so it is constructed before the drawing and destroyed after it; what the
  // drawing queues stays under the virtual clock throughout.
  oskit::VirtualClockScope clock;
  std::shared_ptr<CALayer> layer = std::make_shared<CALayer>();
  AnnotationDelegateImpl drawing;
  std::vector<SentStroke> sent;
};

TEST_F(AnnotationDelegateImplTest, PenTouchesDrawAtOnceAndSendOneRecordInPageUnits) {
  drawing.setParamOfType_color_width(CAntObjPdu::kPen, kOpaqueRed, 3);
  drawing.touchBegin({10, 10});
  drawing.touchMovePrePoint_NewPoint({10, 10}, {100, 10});
  EXPECT_NEAR(at(50, 10).red(), 1, 0.01) << "drawn before the finger lifts";
  oskit::MainQueue::advanceBy(kFrameMillis);
  EXPECT_TRUE(layer->contents) << "the layer shows the bitmap";
  drawing.touchEndPrePoint_NewPoint({100, 10}, {150, 20});

  // Three touches make one record, sent at the lift. Each touch adds a point times 15: (10, 10)
  // becomes 150, 150 and the lift at (150, 20) becomes 2250, 300.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].tag, 2);
  EXPECT_EQ(sent[0].kind, CAntObjPdu::kPen);
  EXPECT_EQ(sent[0].width, 59u) << "3 points as 15 x 3 + 14 page units";
  EXPECT_EQ(sent[0].colour, 0xFFu) << "the alpha byte is not sent";
  ASSERT_EQ(sent[0].points.size(), 3u);
  EXPECT_EQ(sent[0].points[0], (CPointTrack{150, 150, 0}));
  EXPECT_EQ(sent[0].points[2], (CPointTrack{2250, 300, 0}));
  EXPECT_EQ(sent[0].end, (tagPOINT{2250, 300}));

  // On the last segment, from (100, 10) to (150, 20): at x 120 the line is at y 10 + 20 x 10 / 50
  // = 14. This part is drawn by the lift itself.
  const UIColor onStroke = at(120, 14);
  EXPECT_NEAR(onStroke.red(), 1, 0.01);
  EXPECT_NEAR(onStroke.alpha(), 1, 0.01);
  EXPECT_TRUE(IsClear(at(50, 60))) << "nothing where no stroke lies";
  EXPECT_TRUE(IsClear(at(180, 10)));
}

TEST_F(AnnotationDelegateImplTest, AMovingFingerIsShownOnceAFrameAndAtOnceWhenItLifts) {
  drawing.setParamOfType_color_width(CAntObjPdu::kPen, kOpaqueRed, 3);
  drawing.touchBegin({10, 10});
  // Nine moves, the last from 90 to 100, without the clock advancing. Pixel 95 is checked below
  // because only the last move covers it.
  for (double x = 10; x < 100; x += 10) drawing.touchMovePrePoint_NewPoint({x, 10}, {x + 10, 10});
  EXPECT_FALSE(layer->contents) << "no snapshot of the whole bitmap for each segment";
  oskit::MainQueue::advanceBy(kFrameMillis);
  ASSERT_TRUE(layer->contents);
  EXPECT_NEAR(layer->contents->colorAtPixel(95, 10).red(), 1, 0.01) << "every segment of the frame shows";

  const auto frame = layer->contents;
  // The move leaves a push waiting and the lift follows within the same frame, so the lift has to
  // show the bitmap itself and drop the waiting push.
  drawing.touchMovePrePoint_NewPoint({100, 10}, {120, 10});
  drawing.touchEndPrePoint_NewPoint({120, 10}, {140, 10});
  ASSERT_NE(layer->contents, frame) << "the lift shows at once";
  EXPECT_NEAR(layer->contents->colorAtPixel(130, 10).red(), 1, 0.01);
  // Kept to compare the picture object rather than its pixels: a second push would put a new
  // picture in the layer even if nothing had been drawn since.
  const auto lifted = layer->contents;
  oskit::MainQueue::advanceBy(kFrameMillis);
  EXPECT_EQ(layer->contents, lifted) << "no frame's push is left after the lift";

  // A drawing gone with a frame's push still waiting is not called.
  auto gone = std::make_unique<AnnotationDelegateImpl>();
  // Shares the fixture's layer, so a push that outlived its drawing would replace the picture kept
  // in lifted.
  gone->setDisplayer(layer);
  gone->setParamOfType_color_width(CAntObjPdu::kPen, kOpaqueRed, 3);
  gone->touchBegin({10, 50});
  gone->touchMovePrePoint_NewPoint({10, 50}, {60, 50});
  gone.reset();
  oskit::MainQueue::advanceBy(kFrameMillis);
  EXPECT_EQ(layer->contents, lifted);
}

TEST_F(AnnotationDelegateImplTest, ArrowsSendOnlyTheirEndAndNoToolStillSendsARecord) {
  drawing.setParamOfTypeArrow();
  drawing.touchBegin({10, 10});
  drawing.touchMovePrePoint_NewPoint({10, 10}, {30, 30});
  drawing.touchEndPrePoint_NewPoint({30, 30}, {40, 50});
  // Puts the tool back to none. The touches that follow still produce a record, with width 15 x 0
  // + 14 = 14.
  drawing.initParam();
  drawing.touchBegin({5, 5});
  drawing.touchEndPrePoint_NewPoint({5, 5}, {6, 6});

  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].kind, CAntObjPdu::kPointerArrow);
  ASSERT_EQ(sent[0].points.size(), 1u);
  // The points passed on the way are dropped: the lift at (40, 50) gives 600, 750, both as the
  // single point and as the end.
  EXPECT_EQ(sent[0].points[0], (CPointTrack{600, 750, 0}));
  EXPECT_EQ(sent[0].end, (tagPOINT{600, 750}));
  EXPECT_EQ(sent[1].kind, CAntObjPdu::kNoTool);
  EXPECT_EQ(sent[1].width, 14u);
  EXPECT_EQ(antdrawing::PaintedPixels(*drawing.annotationContext()->makeImage()), 0) << "neither tool draws";
}

TEST_F(AnnotationDelegateImplTest, ReceivedPenAndHighlighterDrawTheirColourAtFullAndHalfAlpha) {
  const CAntObjPdu pen = Stroke(CAntObjPdu::kPen, 300, 0x00FF00, {{10, 50}, {190, 50}});  // green
  const CAntObjPdu highlighter = Stroke(CAntObjPdu::kHighlighter, 300, 0x00FF00, {{10, 150}, {190, 150}});
  EXPECT_TRUE(drawing.addStroke(&pen));
  EXPECT_TRUE(drawing.addStroke(&highlighter));

  EXPECT_NEAR(at(100, 50).green(), 1, 0.02);
  EXPECT_NEAR(at(100, 50).alpha(), 1, 0.02);
  // Green reads 1 although alpha is 0.5, so colours are read without alpha multiplied in.
  EXPECT_NEAR(at(100, 150).green(), 1, 0.02);
  EXPECT_NEAR(at(100, 150).alpha(), 0.5, 0.02) << "a highlighter is translucent";
  // The line is centred on y 50 and reaches 10 to each side, 40 to 60: row 59 is still full and
  // row 62 is empty.
  EXPECT_NEAR(at(100, 59).alpha(), 1, 0.02) << "width 300 units is 20 points";
  EXPECT_TRUE(IsClear(at(100, 62)));
  EXPECT_TRUE(IsClear(at(100, 100)));
}

TEST_F(AnnotationDelegateImplTest, ReceivedWidthsBelowOnePointDrawOnePointAtTheDrawingScale) {
  drawing.setBgScale(4);
  // Both widths are less than the 15 units of a point and are raised to one point, which at scale
  // 4 is 4 pixels.
  for (uint32_t width : {0u, 14u}) {
    drawing.clear();
    // At scale 4 a page unit is 4/15 of a pixel: 150 units are 40 pixels.
    CAntObjPdu line(CAntObjPdu::kPen);
    line.SetWidth(width);
    line.SetColor(0xFF0000);
    line.SetPoints({CPointTrack{150, 150, 0}, CPointTrack{150, 600, 0}, CPointTrack{150, 700, 0},
                    CPointTrack{150, 701, 0}});
    drawing.addStroke(&line);
    EXPECT_NEAR(at(40, 100).alpha(), 1, 0.02) << width;
    EXPECT_NEAR(at(41, 100).alpha(), 1, 0.02) << width << ": 1 x scale 4 covers x 38..42";
    EXPECT_TRUE(IsClear(at(44, 100))) << width;
  }
}

// Strokes whose points coincide, or that have just one, have no length to stroke, yet they must
// leave ink. Width 29 is 15 x 1 + 14, the smallest whole point.
TEST_F(AnnotationDelegateImplTest, TapsAndSinglePointsDrawAOneUnitDot) {
  const CAntObjPdu tap = Stroke(CAntObjPdu::kPen, 29, 0xFF0000, {{20, 20}, {20, 20}});
  const CAntObjPdu single = Stroke(CAntObjPdu::kPen, 29, 0xFF0000, {{80, 80}});
  drawing.addStroke(&tap);
  drawing.addStroke(&single);
  EXPECT_FALSE(IsClear(at(20, 20)));
  EXPECT_FALSE(IsClear(at(80, 80)));
  EXPECT_TRUE(IsClear(at(50, 50)));
}

TEST_F(AnnotationDelegateImplTest, AReceivedStrokeIsOnePathWithinAQuarterPixelOfItsPoints) {
  const CAntObjPdu loop =
      Stroke(CAntObjPdu::kHighlighter, 150, 0xFF0000, {{20, 100}, {180, 100}, {180, 20}, {100, 20}, {100, 180}});
  drawing.addStroke(&loop);
  // The path passes here twice, along y 100 and down x 100. Drawn segment by segment, the second
  // coat would raise alpha to 0.5 + 0.5 x 0.5 = 0.75; as one path it stays at 0.5.
  EXPECT_NEAR(at(100, 100).alpha(), 0.5, 0.02) << "one coat where the highlighter crosses itself";
  EXPECT_NEAR(at(50, 100).alpha(), 0.5, 0.02);
  EXPECT_NEAR(at(50, 100).blue(), 1, 0.02);

  drawing.clear();
  // The turn at x 150 lies exactly on the line through 20 and 30, so leaving out points by their
  // distance from that line alone would lose it. The 6 point wide stroke ends within 3 pixels of
  // the turn, hence 151 is painted and 155 is not.
  const CAntObjPdu turningBack = Stroke(CAntObjPdu::kPen, 90, 0xFF, {{20, 160}, {150, 160}, {30, 160}});
  drawing.addStroke(&turningBack);
  EXPECT_NEAR(at(151, 160).alpha(), 1, 0.02) << "the point where the finger turned back is kept";
  EXPECT_TRUE(IsClear(at(155, 160)));

  // A finger's points a pixel apart along a curve, against the exact polyline.
  drawing.clear();
  CAntObjPdu curve(CAntObjPdu::kPen);
  curve.SetWidth(90);  // 6 points
  curve.SetColor(0xFF);
  CAntObjPdu::PointList points;
  for (int i = 0; i <= 150; ++i) {
    points.push_back(CPointTrack{static_cast<int32_t>(std::lround((100 + 70 * std::cos(i * 0.02)) * 15)),
                                 static_cast<int32_t>(std::lround((100 + 40 * std::sin(i * 0.03)) * 15)), 0});
  }
  curve.SetPoints(points);
  drawing.addStroke(&curve);
  // The reference is built from the points already rounded to page units, so that rounding does
  // not count as a difference.
  auto exact = oskit::ui::CGContext::createBitmap({200, 200}, 1);
  exact->beginPath();
  exact->moveToPoint(points.front().x / 15.0, points.front().y / 15.0);
  for (const CPointTrack& point : points) exact->addLineToPoint(point.x / 15.0, point.y / 15.0);
  StrokeBandRenderer::strokePath(*exact, UIColor::redColor(), 6, 1);
  const auto want = exact->makeImage(), got = drawing.annotationContext()->makeImage();
  // The largest alpha difference at a single pixel. An edge moved by a quarter pixel changes a
  // pixel's coverage by about 0.25; the rest of the 0.35 allowed is for rasterising.
  double worst = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      worst = std::max(worst, std::fabs(want->colorAtPixel(x, y).alpha() - got->colorAtPixel(x, y).alpha()));
  // Two empty pictures would also differ by 0, so the comparison means something only if the curve
  // was painted.
  EXPECT_GT(antdrawing::PaintedPixels(*got), 1000);
  EXPECT_LE(worst, 0.35) << "a quarter pixel off the exact edge, and the rasteriser's own steps";
}

TEST_F(AnnotationDelegateImplTest, ReceivedEraserClearsABandOfItsWidth) {
  // Sets the finger's tool only. The received strokes below bring their own width and colour, so
  // the first eraser still clears 20 points, not 100.
  drawing.setParamOfType_color_width(CAntObjPdu::kPen, kOpaqueRed, 100);
  // A thick red bar from y 50 to y 150, then erasers across it.
  const CAntObjPdu bar = Stroke(CAntObjPdu::kPen, 1500, 0xFF0000, {{0, 100}, {200, 100}, {200, 100}, {0, 100}});
  drawing.addStroke(&bar);
  ASSERT_FALSE(IsClear(at(50, 100)));

  const CAntObjPdu wide = Stroke(CAntObjPdu::kEraser, 300, 0, {{50, 60}, {50, 140}});
  drawing.addStroke(&wide);
  EXPECT_TRUE(IsClear(at(50, 100))) << "on the eraser's path";
  EXPECT_TRUE(IsClear(at(41, 100))) << "20 wide: 40..60";
  EXPECT_FALSE(IsClear(at(38, 100)));
  EXPECT_FALSE(IsClear(at(62, 100)));

  // Raised to 1 wide, the band covers x 149.5 to 150.5, so pixel 150 loses half its ink and keeps
  // an alpha near 0.5.
  const CAntObjPdu thin = Stroke(CAntObjPdu::kEraser, 14, 0, {{150, 60}, {150, 140}});
  drawing.addStroke(&thin);
  EXPECT_LT(at(150, 100).alpha(), 0.6) << "width 14 at scale 1 is raised to 1, half of this pixel";
  EXPECT_FALSE(IsClear(at(152, 100)));
  EXPECT_FALSE(IsClear(at(100, 100))) << "between the erasers the bar stands";
}

TEST_F(AnnotationDelegateImplTest, EraserBandsFollowTheirDiagonalAndStopAtTheTopLeft) {
  // Fill the bitmap, then clear bands.
  auto& context = *drawing.annotationContext();
  context.setFillColor(UIColor::blueColor());
  context.fillRect({{0, 0}, {200, 200}});
  // The band reaches half its width past both ends and to both sides: x -5 to 70 and y -5 to 15.
  // The part below 0 must be cut off rather than wrap or fail.
  drawing.clearWithStep_width({{5, 5}, {60, 5}}, 20);
  EXPECT_TRUE(IsClear(at(0, 0))) << "the band is cut at 0";
  EXPECT_TRUE(IsClear(at(69, 14)));
  EXPECT_FALSE(IsClear(at(71, 5)));
  EXPECT_FALSE(IsClear(at(30, 16)));

  // Falling to the right: the corner off the diagonal keeps its ink.
  drawing.clearWithStep_width({{100, 100}, {180, 180}}, 10);
  EXPECT_TRUE(IsClear(at(140, 140)));
  // This pixel is 65 / sqrt(2), about 46 pixels, off the diagonal, far beyond the band's 5.
  // Clearing the bounding box instead of the band would empty it.
  EXPECT_FALSE(IsClear(at(170, 105))) << "top-right corner of the bounding box";
  EXPECT_FALSE(IsClear(at(105, 170)));
  // Rising to the right.
  drawing.clearWithStep_width({{20, 180}, {80, 120}}, 10);
  EXPECT_TRUE(IsClear(at(50, 150)));
  EXPECT_FALSE(IsClear(at(25, 125)));
}

TEST_F(AnnotationDelegateImplTest, TextsDrawTheirContentAndEmptyTextsNothing) {
  CAntObjPduText text;
  text.SetWidth(20);
  text.SetColor(0xFF0000);  // blue: red is the low byte
  text.SetPoints({CPointTrack{300, 300, 0}});
  text.SetTextRect({0, 0, 150, 40});
  // The return value says only that the record was taken, not that it left ink; several tests
  // below pair true with an unpainted bitmap.
  EXPECT_TRUE(drawing.addStroke(&text));
  EXPECT_EQ(antdrawing::PaintedPixels(*drawing.annotationContext()->makeImage()), 0);

  text.SetContent("Hello");
  drawing.addStroke(&text);
  auto picture = drawing.annotationContext()->makeImage();
  EXPECT_GT(antdrawing::PaintedPixels(*picture), 20);
  bool blueInBox = false;
  // The box starts 7 to the right of and 2 above the text's point (20, 20) and is 150 x 40: x 27
  // to 177, y 18 to 58.
  for (int y = 18; y < 58 && !blueInBox; ++y)
    for (int x = 27; x < 177 && !blueInBox; ++x) blueInBox = picture->colorAtPixel(x, y).blue() > 0.9;
  EXPECT_TRUE(blueInBox) << "the text is in its box beside its point";

  drawing.clear();
  // The bytes FF and FE never occur in UTF-8. The space after them also ends the hex escape, which
  // would otherwise swallow the letters b, a and d.
  text.SetContent(std::string("\xFF\xFE bad", 6));
  drawing.addStroke(&text);
  EXPECT_EQ(antdrawing::PaintedPixels(*drawing.annotationContext()->makeImage()), 0) << "not UTF-8: nothing";
}

TEST_F(AnnotationDelegateImplTest, ArrowsDrawTheirPictureLeftOfTheirPointOnlyWithAPicture) {
  CAntObjPdu arrow(CAntObjPdu::kPointerArrow);
  arrow.SetPoints({CPointTrack{1500, 1500, 0}});
  arrow.SetText("Ann");
  EXPECT_TRUE(drawing.addStroke(&arrow));
  EXPECT_EQ(antdrawing::PaintedPixels(*drawing.annotationContext()->makeImage()), 0);

  // The picture is 40 wide and ends at x 100, so it starts at 60: 62 is painted, 50 and 101 are
  // not.
  drawing.setImage(oskit::ui::UIImage::imageWithColor(UIColor::blackColor(), {40, 20}));
  drawing.addStroke(&arrow);
  EXPECT_NEAR(at(62, 100).alpha(), 1, 0.01) << "the picture ends at the point (100, 100)";
  EXPECT_TRUE(IsClear(at(101, 100)));
  EXPECT_TRUE(IsClear(at(70, 80)));
  EXPECT_TRUE(IsClear(at(50, 100)));
}

TEST_F(AnnotationDelegateImplTest, StrokesLongerThanARecordMayHoldAreNotDrawn) {
  CAntObjPdu huge(CAntObjPdu::kPen);
  huge.SetColor(0xFF0000);
  huge.SetWidth(300);
  // One point more than the limit. The last point differs from the rest, so if the stroke were
  // drawn it would be a visible bar from x 100 to about 167, and an empty bitmap proves the
  // refusal.
  CAntObjPdu::PointList points(CAntObjPdu::kMaxPoints + 1, CPointTrack{1500, 1500, 0});
  points.back() = CPointTrack{2500, 1500, 0};
  huge.SetPoints(points);
  EXPECT_TRUE(drawing.addStroke(&huge));
  EXPECT_EQ(antdrawing::PaintedPixels(*drawing.annotationContext()->makeImage()), 0);
}

TEST_F(AnnotationDelegateImplTest, TheBitmapFollowsTheLayerOnlyWhenItsRoundedSizeChanges) {
  layer->frame = {{0, 0}, {100, 100.4}};
  // The frame is changed first, then the drawing is told the old and new sizes. 100.4 rounds to
  // 100, and the later change to 100.2 must keep the same context object, and with it the ink.
  drawing.displayerBoundsDidChange({200, 200}, {100, 100.4});
  const auto* first = drawing.annotationContext();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size(), (oskit::ui::CGSize{100, 100}));
  layer->frame = {{0, 0}, {100, 100.2}};
  drawing.displayerBoundsDidChange({100, 100.4}, {100, 100.2});
  EXPECT_EQ(drawing.annotationContext(), first);
  layer->frame = {{0, 0}, {0.3, 0.2}};
  drawing.displayerBoundsDidChange({100, 100.2}, {0.3, 0.2});
  EXPECT_EQ(drawing.annotationContext(), nullptr) << "no area, no bitmap";
  // With no bitmap, strokes and layer updates must still be accepted; the update then leaves the
  // layer without a picture.
  const CAntObjPdu pen = Stroke(CAntObjPdu::kPen, 30, 0xFF, {{1, 1}, {5, 5}});
  EXPECT_TRUE(drawing.addStroke(&pen));
  drawing.updateDisplayer();
  EXPECT_FALSE(layer->contents) << "without a bitmap the layer is empty";
}

TEST_F(AnnotationDelegateImplTest, AZeroDrawingScaleSendsBoundedPageUnits) {
  drawing.setBgScale(0);
  drawing.setParamOfType_color_width(CAntObjPdu::kPen, kOpaqueRed, 2);
  drawing.touchBegin({0, 0});
  drawing.touchEndPrePoint_NewPoint({0, 0}, {10, 10});
  ASSERT_EQ(sent.size(), 1u);
  // Page units are points x 15 over the scale, so scale 0 gives 0 / 0 for the first point and 150
  // / 0 for the last. C++ leaves converting such values to int32_t undefined; the record has to
  // hold 0 and INT32_MAX.
  EXPECT_EQ(sent[0].points[0], (CPointTrack{0, 0, 0}));
  EXPECT_EQ(sent[0].points[1].x, INT32_MAX);
}

}  // namespace

namespace {

TEST_F(AnnotationDelegateImplTest, StrokesThatWouldCoverThePageOverAndOverAreNotDrawn) {
  // Corner to corner and back, many times, as no finger draws.
  CAntObjPdu zigzag(CAntObjPdu::kEraser);
  zigzag.SetWidth(300);
  CAntObjPdu::PointList points;
  // Each of the 1999 diagonals is about 283 pixels long and 20 wide, together some 11 million
  // pixels, or about 280 times the area of this 200 x 200 page.
  for (int i = 0; i < 2000; ++i) points.push_back(i % 2 ? CPointTrack{3000, 3000, 0} : CPointTrack{0, 0, 0});
  zigzag.SetPoints(points);
  auto& context = *drawing.annotationContext();
  context.setFillColor(UIColor::blueColor());
  context.fillRect({{0, 0}, {200, 200}});
  EXPECT_TRUE(drawing.addStroke(&zigzag));
  EXPECT_FALSE(IsClear(at(100, 100))) << "refused, nothing erased";

  // A wide pen from the wire with a far text box: drawn within the bitmap.
  const CAntObjPdu wide = Stroke(CAntObjPdu::kPen, 0xFFFFFFFF / 200, 0xFF, {{10, 10}, {20, 20}});
  EXPECT_TRUE(drawing.addStroke(&wide));
  CAntObjPduText text;
  text.SetWidth(0xFFFFFFFF);
  text.SetContent("far");
  text.SetPoints({CPointTrack{150, 150, 0}});
  // The extremes of the range: a difference such as INT32_MAX - INT32_MIN does not fit in 32 bits.
  // The check is that the call returns and takes the record.
  text.SetTextRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  EXPECT_TRUE(drawing.addStroke(&text));
}

}  // namespace

namespace {

using Records = std::vector<std::shared_ptr<const CAntObjPdu>>;

// Pens, highlighters and erasers crossing the bands of a page of 400 x 300 points.
Records RandomPage(int aStrokes, uint32_t aSeed) {
  Records page;
  uint32_t seed = aSeed;
  auto next = [&seed](uint32_t range) {
    // Unsigned arithmetic wraps by definition, so a seed gives the same page on every run and
    // platform. The shift drops the low bits, which repeat after a short cycle in this kind of
    // generator. The range must not be 0.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % range);
  };
  for (int i = 0; i < aStrokes; ++i) {
    // The eraser is tested first: stroke 9 is divisible by 3 but becomes an eraser, not a
    // highlighter.
    const int32_t kind = i % 10 == 9 ? CAntObjPdu::kEraser : (i % 3 == 0 ? CAntObjPdu::kHighlighter : CAntObjPdu::kPen);
    auto stroke = std::make_shared<CAntObjPdu>(kind);
    stroke->SetWidth(30 + next(120));
    stroke->SetColor(static_cast<uint32_t>(next(0xFFFFFF)));
    CAntObjPdu::PointList points;
    // Starts within 6000 x 4500 units, which is 400 x 300 points, then steps up to 30 points each
    // way. Nothing holds the points on the page, so strokes also run over its edges. The commas
    // fix the order of the random draws: x, then y.
    for (int p = 0, x = next(6000), y = next(4500); p < 12; ++p, x += next(900) - 450, y += next(900) - 450) {
      points.push_back(CPointTrack{x, y, 0});
    }
    stroke->SetPoints(points);
    page.push_back(std::move(stroke));
  }
  return page;
}

// A board of 400 x 300 points at a drawing scale.
struct Board {
  // Sets no output block, so touches on a board have to work without a receiver for their record.
  explicit Board(double aScale = 1) {
    layer->frame = {{0, 0}, {400, 300}};
    drawing.setDisplayer(layer);
    drawing.setBgScale(aScale);
  }
  // Reads the drawing's own bitmap, not the layer's contents, so no frame or updateDisplayer is
  // needed first.
  std::shared_ptr<oskit::ui::UIImage> Bitmap() const { return drawing.annotationContext()->makeImage(); }

  std::shared_ptr<CALayer> layer = std::make_shared<CALayer>();
  AnnotationDelegateImpl drawing;
};

// Compares exactly, without a tolerance. The loops take the first picture's size, so the second
// must be at least as large.
int DifferingPixels(const oskit::ui::UIImage& aFirst, const oskit::ui::UIImage& aSecond) {
  int differing = 0;
  for (int y = 0; y < aFirst.pixelHeight(); ++y)
    for (int x = 0; x < aFirst.pixelWidth(); ++x)
      if (!(aFirst.colorAtPixel(x, y) == aSecond.colorAtPixel(x, y))) ++differing;
  return differing;
}

// A blue text "agenda" among a page's strokes.
std::shared_ptr<CAntObjPduText> AgendaText() {
  auto text = std::make_shared<CAntObjPduText>();
  text->SetColor(0x0000FF);
  text->SetWidth(30);
  text->SetPoints({CPointTrack{1500, 1500, 0}});
  text->SetTextRect({0, 0, 200, 60});
  text->SetContent("agenda");
  return text;
}

// A page drawn whole, in bands when it holds only lines, is the page drawn stroke by stroke; a
// text among many strokes is drawn as a text.
TEST(AnnotationDelegateImplRedrawTest, APageRedrawnInBandsIsTheSameAsStrokeByStroke) {
  const auto text = AgendaText();
  for (const uint32_t seed : {7u, 11u, 13u}) {
    const Records lines = RandomPage(150, seed);
    Records withText = lines;
    // 140 lines come before the text and 10 after it, so it must be drawn in its turn and not
    // before or after the lines.
    withText.insert(withText.begin() + 140, text);
    for (const Records& strokes : {lines, withText}) {
      Board byStroke, whole;
      for (const auto& stroke : strokes) byStroke.drawing.addStroke(stroke.get());
      whole.drawing.redrawStrokes(strokes);
      // Keeps two nearly empty boards from passing as equal; the bitmap has 120,000 pixels at
      // scale 1.
      EXPECT_GT(antdrawing::PaintedPixels(*whole.Bitmap()), 10000);
      EXPECT_EQ(DifferingPixels(*byStroke.Bitmap(), *whole.Bitmap()), 0) << seed << " of " << strokes.size();
    }
  }
}

// A page drawn again draws only what changed since it was drawn; whatever the change, the board
// ends as a fresh board that draws the page whole.
TEST(AnnotationDelegateImplRedrawTest, APageDrawnAgainEndsAsThePageDrawnWhole) {
  const Records page = RandomPage(150, 11);
  const Records more = RandomPage(90, 12);
  auto without = [&](std::initializer_list<size_t> gone) {
    Records left;
    for (size_t i = 0; i < page.size(); ++i)
      if (std::find(gone.begin(), gone.end(), i) == gone.end()) left.push_back(page[i]);
    return left;
  };
  const auto text = AgendaText();
  Records withText = page;
  withText.insert(withText.begin() + 40, text);
  // The record is copied before it grows, because page shares its records by pointer and must keep
  // the old stroke 20 as the first state.
  auto grown = std::make_shared<CAntObjPdu>(*page[20]);
  grown->GetPoints().push_back(CPointTrack{200, 4000, 0});
  Records modified = page;
  modified[20] = grown;
  Records swapped = page;
  std::swap(swapped[10], swapped[11]);
  Records added = page;
  added.insert(added.end(), more.begin(), more.end());
  Records oneAdded = page;
  oneAdded.push_back(more[0]);
  // Copies of the same records, as the kit hands over received strokes.
  Records copies;
  // Equal in content but different objects, so the outcome may not depend on getting the same
  // pointers again.
  for (const auto& stroke : page) copies.push_back(stroke->Clone());

  // The board draws first, runs between if it is set, then draws then. The scale is that of the
  // fresh board and must match what between leaves behind, as with 1.5 below.
  struct Case {
    const char* name;
    Records first;
    Records then;
    std::function<void(AnnotationDelegateImpl&)> between;
    double scale = 1;
  };
  const std::vector<Case> cases = {
      {"unchanged", page, page, nullptr},
      {"the same strokes as copies", page, copies, nullptr},
      {"one arrived", page, oneAdded, nullptr},
      {"many arrived", page, added, nullptr},
      {"one removed", page, without({70}), nullptr},
      {"several removed", page, without({0, 3, 50, 51, 149}), nullptr},
      {"all removed", page, {}, nullptr},
      {"one grew", page, modified, nullptr},
      {"two swapped", page, swapped, nullptr},
      {"the text removed", withText, page, nullptr},
      {"a stroke removed beside a text", withText, [&] {
         // The text sits at index 40, so index 70 here is stroke 69 of the page.
         Records left = withText;
         left.erase(left.begin() + 70);
         return left;
       }(), nullptr},
      {"a finger drew meanwhile", page, page,
       [](AnnotationDelegateImpl& drawing) {
         // This stroke is in neither list. The page passed next is the same as before, yet the
         // redraw must remove the finger's ink to match a fresh board.
         drawing.setParamOfType_color_width(CAntObjPdu::kPen, 0x640000FF, 5);
         drawing.touchBegin({10, 10});
         drawing.touchMovePrePoint_NewPoint({10, 10}, {300, 250});
         drawing.touchEndPrePoint_NewPoint({300, 250}, {320, 260});
       }},
      {"the scale changed", page, page, [](AnnotationDelegateImpl& drawing) { drawing.setBgScale(1.5); }, 1.5},
      {"cleared", page, page, [](AnnotationDelegateImpl& drawing) { drawing.clear(); }},
  };
  for (const Case& each : cases) {
    Board board;
    board.drawing.redrawStrokes(each.first);
    if (each.between) each.between(board.drawing);
    board.drawing.redrawStrokes(each.then);
    Board fresh(each.scale);
    fresh.drawing.redrawStrokes(each.then);
    EXPECT_EQ(DifferingPixels(*board.Bitmap(), *fresh.Bitmap()), 0) << each.name;
  }
}

// Drawn again unchanged, the page keeps what was drawn and the layer its picture; a stroke that
// arrives is drawn alone and needs nothing more when the page is drawn again with it.
TEST(AnnotationDelegateImplRedrawTest, AnUnchangedPageKeepsItsBitmapAndTheLayersPicture) {
  const Records page = RandomPage(100, 5);
  Board board;
  board.drawing.redrawStrokes(page);
  board.drawing.updateDisplayer();
  // The picture object is kept: an unchanged page must leave this very object in the layer, not an
  // equal new one.
  const auto shown = board.layer->contents;
  ASSERT_TRUE(shown);
  board.drawing.redrawStrokes(page);
  board.drawing.updateDisplayer();
  EXPECT_EQ(board.layer->contents, shown);

  const Records arrival = RandomPage(1, 99);
  board.drawing.addStroke(arrival[0].get());
  board.drawing.updateDisplayer();
  const auto withArrival = board.layer->contents;
  EXPECT_NE(withArrival, shown);
  Records now = page;
  now.push_back(arrival[0]);
  // The bitmap already holds the page plus the stroke from addStroke, in the order of this list,
  // so the redraw has nothing to add and the layer keeps its picture.
  board.drawing.redrawStrokes(now);
  board.drawing.updateDisplayer();
  EXPECT_EQ(board.layer->contents, withArrival);
  Board fresh;
  fresh.drawing.redrawStrokes(now);
  EXPECT_EQ(DifferingPixels(*withArrival, *fresh.Bitmap()), 0);

  // A stroke deleted, or another page shown, reaches the layer.
  for (const Records& next : {page, RandomPage(100, 6)}) {
    board.drawing.redrawStrokes(next);
    board.drawing.updateDisplayer();
    Board expected;
    expected.drawing.redrawStrokes(next);
    EXPECT_EQ(DifferingPixels(*board.layer->contents, *expected.Bitmap()), 0) << next.size();
  }
}

}  // namespace
