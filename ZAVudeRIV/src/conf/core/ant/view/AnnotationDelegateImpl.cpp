/*
 * Draws annotation strokes into one bitmap, annotationContext_, and copies it to the display
 * layer. Local touches draw segment by segment, gather their points in pointArray_ and leave
 * through outputBlock_; received records are drawn by addStroke or, for a whole page, by
 * redrawStrokes. drawn_ keeps the records that the bitmap shows, so that a page can be brought up
 * to date by drawing only what changed; local drawing and the direct text and picture calls make
 * it forget. Large pages of lines alone are painted in horizontal bands by several threads.
 * Without a layer there is no bitmap, and drawing does nothing.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationDelegateImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <latch>
#include <thread>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPduText.h"
#include "ZAVudeRIV/src/conf/core/ant/view/AntColor.h"
#include "ZAVudeRIV/src/conf/core/ant/view/AntPageUnits.h"
#include "ZAVudeRIV/src/conf/core/ant/view/LayerBitmapContext.h"
#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextEncoding.h"
#include "oskit/ui/CADisplayLink.h"
#include "platform/network/RtLog.h"

using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIColor;

namespace {

// A received stroke may cost at most the pixels of this many bitmaps; a finger never draws one near it.
constexpr double kDrawMaxStrokeWorkInBitmaps = 16;
// A whole page is drawn in up to this many bands at once, when it has at least so many strokes.
constexpr unsigned kDrawMaxBands = 8;
constexpr size_t kDrawFewestStrokesForBands = 64;
// Integer division rounds down, so 60 refreshes a second would give 16 ms and the wait is not
// longer than a frame.
constexpr std::int64_t kFrameMillis = 1000 / oskit::ui::CADisplayLink::kRefreshesPerSecond;
constexpr const char* kFramePushName = "updateDisplayer";

}  // namespace

AnnotationDelegateImpl::AnnotationDelegateImpl() = default;

// A delayed push captures this, so it must be cancelled before the object goes.
AnnotationDelegateImpl::~AnnotationDelegateImpl() { oskit::MainQueue::cancelAllPerforms(this); }

void AnnotationDelegateImpl::setParamOfType_color_width(int kind, uint32_t color, uint8_t width) {
  eStrokeKind_ = kind;
  color_ = color;
  width_ = width;
  if (kind == CAntObjPdu::kPen || kind == CAntObjPdu::kText || kind == CAntObjPdu::kHighlighter) {
    setAnnotationColor(ant_color_to_rgba(color));
  } else {
    // Kinds such as the eraser and the arrow have no colour, and drawSegment draws nothing without
    // one.
    setAnnotationColor(std::nullopt);
  }
}

void AnnotationDelegateImpl::setParamOfTypeArrow() { setParamOfType_color_width(CAntObjPdu::kPointerArrow, 0, 0); }

void AnnotationDelegateImpl::initParam() { setParamOfType_color_width(CAntObjPdu::kNoTool, 0, 0); }

// Touches come in view points and are stored in page units; viewPoint is the way back and must use
// the same bgScale_.
CPointTrack AnnotationDelegateImpl::pagePoint(CGPoint point) const {
  return CPointTrack{AntPageCoordinate(point.x, bgScale_), AntPageCoordinate(point.y, bgScale_), 0};
}

CGPoint AnnotationDelegateImpl::viewPoint(int32_t x, int32_t y) const { return AntViewPoint(x, y, bgScale_); }

void AnnotationDelegateImpl::touchBegin(CGPoint point) { pointArray_.push_back(pagePoint(point)); }

void AnnotationDelegateImpl::drawSegment(CGPoint from, CGPoint to) {
  if (!annotationContext_ || !annotationColor_) return;
  annotationContext_->beginPath();
  annotationContext_->moveToPoint(from.x, from.y);
  annotationContext_->addLineToPoint(to.x, to.y);
  strokeWithColor_width(*annotationColor_, width_);
}

void AnnotationDelegateImpl::touchMovePrePoint_NewPoint(CGPoint previous, CGPoint point) {
  if (eStrokeKind_ == CAntObjPdu::kPen) {
    drawSegment(previous, point);
  } else {
    clearWithStep_width({previous, point}, width_);
  }
  // Moves can come faster than the screen refreshes, so the push is put off and shared, while each
  // point is recorded at once.
  updateDisplayerWithinFrame();
  pointArray_.push_back(pagePoint(point));
}

void AnnotationDelegateImpl::touchEndPrePoint_NewPoint(CGPoint previous, CGPoint point) {
  if (eStrokeKind_ == CAntObjPdu::kPointerArrow) {
    pointArray_.clear();  // an arrow is only where the finger lifted
  } else if (eStrokeKind_ == CAntObjPdu::kEraser) {
    clearWithStep_width({previous, point}, width_);
  } else if (eStrokeKind_ == CAntObjPdu::kPen) {
    drawSegment(previous, point);
  }
  // The finished stroke is pushed now, which also cancels a push still waiting from the moves. The
  // last point must be in pointArray_ before finishStroke sends it.
  updateDisplayer();
  pointArray_.push_back(pagePoint(point));
  finishStroke();
}

void AnnotationDelegateImpl::clearPoints() {
  updateDisplayer();
  finishStroke();
}

// Sending comes first, because sendStroke reads the points that are then emptied for the next
// stroke.
void AnnotationDelegateImpl::finishStroke() {
  sendStroke();
  pointArray_.clear();
  antObjPdu_.SetId(0);
}

void AnnotationDelegateImpl::sendStroke() {
  // 15 units a point, plus 14 so that a receiver's (15w + 14) / 15 gives w back.
  antObjPdu_.SetWidth(static_cast<uint32_t>(width_ * 15 + 14));
  // A width of 4 goes out as 74, and 74 / 15 is 4 again. Of the colour only the lower three bytes
  // go out, so 0x64FF0000 becomes 0xFF0000 without its alpha percentage.
  antObjPdu_.SetColor(color_ & 0xFFFFFF);
  antObjPdu_.SetType(eStrokeKind_);
  antObjPdu_.SetPoints(pointArray_);
  if (outputBlock_) outputBlock_(2, &antObjPdu_);
}

void AnnotationDelegateImpl::strokeWithColor_width(const UIColor& color, double width) {
  if (!annotationContext_) return;
  // A locally drawn segment belongs to no record in drawn_, so the next redrawStrokes must not
  // build on what that list says.
  drawn_.forget();
  bitmapChanged();
  StrokeBandRenderer::strokePath(*annotationContext_, color, width, bgScale_);
}

void AnnotationDelegateImpl::clearWithStep_width(const annotation_step& step, double width) {
  if (!annotationContext_) return;
  drawn_.forget();
  bitmapChanged();
  StrokeBandRenderer::clearBand(*annotationContext_, step, width);
}

bool AnnotationDelegateImpl::isDrawable(const CAntObjPdu* stroke) const {
  // The test for no points must come first, since isAffordable and the text drawing take the first
  // point unasked.
  if (!stroke || stroke->GetPoints().empty()) return false;
  // The record reader refuses longer strokes already; a view draws nothing it would not accept.
  if (stroke->GetPoints().size() > CAntObjPdu::kMaxPoints) {
    RT_LOG_ERROR("AnnotationDelegateImpl::addStroke refused a stroke of " << stroke->GetPoints().size() << " points");
    return false;
  }
  if (!isAffordable(*stroke)) {
    RT_LOG_ERROR("AnnotationDelegateImpl::addStroke refused a stroke that would cover the page "
                 << static_cast<long>(kDrawMaxStrokeWorkInBitmaps) << " times over");
    return false;
  }
  return true;
}

bool AnnotationDelegateImpl::addStroke(const CAntObjPdu* stroke) {
  if (!isDrawable(stroke) || !annotationContext_) return true;
  drawRecord(*stroke);
  // The caller's record may go; a copy of what draws is kept.
  drawn_.append(stroke->Clone());
  return true;
}

// The caller must have checked that there is a bitmap and must bring drawn_ up to date itself, as
// this only draws. The scale is handed over each time because bgScale_ may have changed since the
// last record.
void AnnotationDelegateImpl::drawRecord(const CAntObjPdu& stroke) {
  bitmapChanged();
  lineRenderer_.setBgScale(bgScale_);
  switch (stroke.GetType()) {
    case CAntObjPdu::kPen:
    case CAntObjPdu::kHighlighter:
      lineRenderer_.drawLine(*annotationContext_, stroke);
      break;
    case CAntObjPdu::kEraser:
      lineRenderer_.drawEraser(*annotationContext_, stroke);
      break;
    case CAntObjPdu::kText:
      drawReceivedText(stroke);
      break;
    case CAntObjPdu::kPointerArrow:
      drawReceivedArrow(stroke);
      break;
    default:
      break;
  }
}

void AnnotationDelegateImpl::redrawStrokes(const std::vector<std::shared_ptr<const CAntObjPdu>>& strokes) {
  if (!annotationContext_) return;
  DrawnStrokes::Records page;
  page.reserve(strokes.size());
  // Strokes that addStroke would refuse are left out here too, so that the page lines up with what
  // drawn_ holds.
  for (const auto& stroke : strokes) {
    if (isDrawable(stroke.get())) page.push_back(stroke);
  }
  const DrawnStrokes::Change change = drawn_.compare(page);
  switch (change.kind) {
    case DrawnStrokes::Change::kNone:
      return;  // the page only moved or was uncovered: what was drawn stands
    case DrawnStrokes::Change::kAppended:
      // With five strokes and firstNew at 3, only those at 3 and 4 are drawn, on top of what
      // stands.
      drawOver({page.begin() + static_cast<std::ptrdiff_t>(change.firstNew), page.end()});
      break;
    case DrawnStrokes::Change::kRemoved:
      if (redrawRowsOf(change.removed, page)) break;
      drawWhole(page);
      break;
    case DrawnStrokes::Change::kWhole:
      drawWhole(page);
      break;
  }
  // The list is set last, because a full redraw on this thread empties drawn_ through
  // clearContent.
  drawn_.assign(std::move(page));
}

namespace {

bool OnlyLines(const DrawnStrokes::Records& strokes) {
  return std::all_of(strokes.begin(), strokes.end(),
                     [](const auto& stroke) { return CAntObjPdu::IsAppendableKind(stroke->GetType()); });
}

// Rows first to last, split into pieces of at most aMost rows.
void AddPieces(std::vector<std::pair<int, int>>& aRanges, int aFirst, int aEnd, int aMost) {
  // The pairs are first row and row count, not first and end: rows 0 to 100 in pieces of 40 give
  // (0, 40), (40, 40) and (80, 20). aMost must be above zero or the loop would not end.
  for (int top = aFirst; top < aEnd; top += aMost) aRanges.emplace_back(top, std::min(aMost, aEnd - top));
}

}  // namespace

unsigned AnnotationDelegateImpl::drawingWorkers() const {
  // hardware_concurrency may return 0 when the number is unknown, so callers must allow for 0.
  return std::min(kDrawMaxBands, std::thread::hardware_concurrency());
}

bool AnnotationDelegateImpl::drawsInBands(const DrawnStrokes::Records& strokes) const {
  // Texts and arrows lay out text, which stays on this thread; so do pages of few strokes.
  return OnlyLines(strokes) && drawingWorkers() >= 2 && strokes.size() >= kDrawFewestStrokesForBands;
}

std::vector<std::pair<int, int>> AnnotationDelegateImpl::bandsOfBitmap() const {
  // Called after drawsInBands has found at least two workers, so the division below is not by
  // zero. Rounding up keeps the bands within the number of workers: 1001 rows for 8 workers give
  // 126 a band, seven full ones and a last one of 119.
  const int workers = static_cast<int>(drawingWorkers());
  const int height = cairo_image_surface_get_height(cairo_get_target(annotationContext_->cairo()));
  std::vector<std::pair<int, int>> bands;
  AddPieces(bands, 0, height, (height + workers - 1) / workers);
  return bands;
}

void AnnotationDelegateImpl::drawWhole(const DrawnStrokes::Records& strokes) {
  if (!drawsInBands(strokes)) {
    clearContent();
    for (const auto& stroke : strokes) drawRecord(*stroke);
    return;
  }
  // Each worker clears its own rows of the bitmap.
  drawRows(strokes, bandsOfBitmap(), true);
}

void AnnotationDelegateImpl::drawOver(const DrawnStrokes::Records& strokes) {
  if (!drawsInBands(strokes)) {
    for (const auto& stroke : strokes) drawRecord(*stroke);
    return;
  }
  drawRows(strokes, bandsOfBitmap(), false);
}

// Clears only the rows that the removed strokes reached and draws the remaining strokes there
// again. False leaves the bitmap untouched and makes the caller draw the whole page; that happens
// when a removed or remaining stroke is of a kind that drawBand cannot draw.
bool AnnotationDelegateImpl::redrawRowsOf(const DrawnStrokes::Records& removed, const DrawnStrokes::Records& strokes) {
  if (!OnlyLines(removed) || !OnlyLines(strokes)) return false;
  const double scale = annotationContext_->scale();
  const int height = cairo_image_surface_get_height(cairo_get_target(annotationContext_->cairo()));
  lineRenderer_.setBgScale(bgScale_);
  std::vector<std::pair<int, int>> reached;  // first row, row after the last
  for (const auto& stroke : removed) {
    double top = 0, bottom = 0;
    lineRenderer_.verticalExtent(*stroke, top, bottom);
    // Turns view points into bitmap rows, with a spare row below: at scale 2 an extent of 10.2 to
    // 20.4 gives first 20 and end 42. Clamping comes before the cast, since a far-off coordinate
    // would not fit an int; a stroke well outside the bitmap ends up with no rows.
    const int first = static_cast<int>(std::clamp(std::floor(top * scale), 0.0, double(height)));
    const int end = static_cast<int>(std::clamp(std::ceil(bottom * scale) + 1, 0.0, double(height)));
    if (first < end) reached.emplace_back(first, end);
  }
  std::sort(reached.begin(), reached.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& rows : reached) {
    // Ranges that overlap or touch become one, since two workers must not clear and draw the same
    // row. (10, 40), (35, 60) and (100, 120) become (10, 60) and (100, 120).
    if (!merged.empty() && rows.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, rows.second);
    } else {
      merged.push_back(rows);
    }
  }
  int total = 0;
  for (const auto& rows : merged) total += rows.second - rows.first;
  const int workers = static_cast<int>(std::max(1u, drawingWorkers()));
  // Those 70 rows with 4 workers give pieces of at most 18: 18, 18 and 14 from the first range, 18
  // and 2 from the second. The lower limit of 16 keeps a small repair from being cut into very
  // thin pieces.
  const int most = std::max(16, (total + workers - 1) / workers);
  std::vector<std::pair<int, int>> ranges;
  for (const auto& rows : merged) AddPieces(ranges, rows.first, rows.second, most);
  drawRows(strokes, ranges, true);
  return true;
}

void AnnotationDelegateImpl::drawRows(const DrawnStrokes::Records& strokes, const std::vector<std::pair<int, int>>& ranges,
                                      bool clear) {
  if (ranges.empty()) return;
  bitmapChanged();
  cairo_surface_t* target = cairo_get_target(annotationContext_->cairo());
  const double scale = annotationContext_->scale();
  std::vector<std::pair<double, double>> extents;
  extents.reserve(strokes.size());
  lineRenderer_.setBgScale(bgScale_);
  // The extents are worked out once, in bitmap rows, and shared by the bands, which use them to
  // skip strokes.
  for (const auto& stroke : strokes) {
    double top = 0, bottom = 0;
    lineRenderer_.verticalExtent(*stroke, top, bottom);
    extents.emplace_back(top * scale, bottom * scale);
  }
  // Workers drawing disjoint rows of the one bitmap need neither a copy nor a lock.
  cairo_surface_flush(target);
  if (ranges.size() == 1 || drawingWorkers() < 2) {
    for (const auto& [top, rows] : ranges) drawBand(strokes, extents, top, rows, clear);
  } else {
    // The tasks hold references to the latch, the extents and the arguments, so this call must not
    // return before each has counted down; the calling thread is blocked until then.
    std::latch finished(static_cast<std::ptrdiff_t>(ranges.size()));
    for (const auto& [top, rows] : ranges) {
      oskit::GlobalQueue::async([&, top = top, rows = rows] {
        drawBand(strokes, extents, top, rows, clear);
        finished.count_down();
      });
    }
    finished.wait();
  }
  // The bands write the pixels directly, so cairo must be told before the surface is used again,
  // just as it had to be flushed before.
  cairo_surface_mark_dirty(target);
}

void AnnotationDelegateImpl::drawBand(const DrawnStrokes::Records& strokes,
                                      const std::vector<std::pair<double, double>>& extents, int top, int rows,
                                      bool clear) const {
  cairo_surface_t* target = cairo_get_target(annotationContext_->cairo());
  if (clear) {
    // The rows are this worker's alone; the caller marks the bitmap changed afterwards.
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(target));
    std::memset(cairo_image_surface_get_data(target) + static_cast<size_t>(top) * stride, 0,
                static_cast<size_t>(rows) * stride);
  }
  const auto canvas = CreateBitmapRowsContext(*annotationContext_, top, rows);
  // Each band has its own canvas and painter, so threads share no drawing state, only the records
  // and extents they read.
  StrokeBandRenderer painter(bgScale_);
  for (size_t i = 0; i < strokes.size(); ++i) {
    // For rows 135 to 269, a stroke that ends at 134.5 or starts at 270 is skipped, while one that
    // starts at 269.2 is drawn. The others keep their order, since an eraser must wipe only what
    // came before it.
    if (extents[i].second < top || extents[i].first >= top + rows) continue;
    if (strokes[i]->GetType() == CAntObjPdu::kEraser) painter.drawEraser(*canvas, *strokes[i]);
    else painter.drawLine(*canvas, *strokes[i]);
  }
  cairo_surface_flush(cairo_get_target(canvas->cairo()));
}

bool AnnotationDelegateImpl::isAffordable(const CAntObjPdu& stroke) const {
  if (!annotationContext_ || !CAntObjPdu::IsAppendableKind(stroke.GetType())) return true;
  // Each segment costs about the pixels of its box within the bitmap, its width included.
  const CGSize bitmap = annotationContext_->size();
  const double band = stroke.GetWidth() * bgScale_ * kAntPointsPerInch / kAntTwipsPerInch + 2;
  const double budget = kDrawMaxStrokeWorkInBitmaps * bitmap.width * bitmap.height;
  double work = 0;
  const CPointTrack* previous = &stroke.GetPoints().front();
  for (const CPointTrack& point : stroke.GetPoints()) {
    const CGPoint from = viewPoint(previous->x, previous->y), to = viewPoint(point.x, point.y);
    // The first turn pairs the first point with itself, so a single dot costs band times band. On
    // a 1000 x 800 bitmap the budget is 12,800,000 and a corner-to-corner segment costs 800,000,
    // so with the dot's small cost the sixteenth such segment goes over. Holding each side to the
    // bitmap keeps a far-off point from costing more than one full bitmap.
    work += std::min(std::fabs(to.x - from.x) + band, bitmap.width) * std::min(std::fabs(to.y - from.y) + band, bitmap.height);
    if (work > budget) return false;
    previous = &point;
  }
  return true;
}

void AnnotationDelegateImpl::drawReceivedText(const CAntObjPdu& stroke) {
  const auto* text = dynamic_cast<const CAntObjPduText*>(&stroke);
  if (!text) return;
  const CGPoint first = viewPoint(text->GetPoints().front().x, text->GetPoints().front().y);
  const tagRECT& box = text->GetTextRect();
  // The box is taken as stored, held to the bitmap: no text shows beyond it.
  const CGSize bitmap = annotationContext_ ? annotationContext_->size() : CGSize{};
  const CGRect rect{{first.x + 7, first.y - 2},
                    {std::min(static_cast<double>(box.right) - box.left, bitmap.width),
                     std::min(static_cast<double>(box.bottom) - box.top, bitmap.height)}};
  // The alpha is replaced, so the colour's own percentage has no effect. The record's width serves
  // as the font size: 12 at scale 0.5 gives 6, and a product below 1 truncates to 0, for which
  // drawText draws nothing.
  const UIColor color = ant_color_to_rgba(ant_color_with_alpha(text->GetColor(), kAntOpaquePercent));
  drawText(text->GetContent(), rect, std::trunc(text->GetWidth() * bgScale_), color);
}

void AnnotationDelegateImpl::drawReceivedArrow(const CAntObjPdu& stroke) {
  if (!image_) return;
  const CGSize size = image_->size();
  const CGPoint end = viewPoint(stroke.GetEndPoint().x, stroke.GetEndPoint().y);
  // The picture's tip (its right edge, centred) points at the arrow's place.
  drawImage(image_.get(), {end.x - size.width, end.y - size.height * 0.5});
  // With a 60 x 30 picture and the end at (200, 100), the picture starts at (140, 85) and the
  // label at (145, 92.5), 42 x 15 in size, in a font of 10.
  const CGRect label{{end.x - size.width + 5, end.y - size.height * 0.5 + size.height * 0.25},
                     {size.width * 0.7, size.height * 0.5}};
  drawText(stroke.GetText(), label, size.height / 3, UIColor::whiteColor());
}

void AnnotationDelegateImpl::drawText_inRect_withSize_color(const std::string& text, CGRect rect, double fontSize,
                                                            const UIColor& color) {
  // Text drawn through this call is in no record, so drawn_ must forget. drawReceivedText calls
  // drawText directly, because its text belongs to a record.
  drawn_.forget();
  drawText(text, rect, fontSize, color);
}

void AnnotationDelegateImpl::drawText(const std::string& text, CGRect rect, double fontSize, const UIColor& color) {
  if (text.empty() || !annotationContext_ || !oskit::TextEncoding::isValidUtf8(text)) return;
  if (rect.isEmpty() || fontSize <= 0) return;
  bitmapChanged();
  // No glyph larger than the bitmap can show: a size from the wire is held to it.
  const double largest = std::max(annotationContext_->size().width, annotationContext_->size().height);
  oskit::ui::TextStyle style;
  style.font = oskit::ui::UIFont::systemFontOfSize(std::min(fontSize, largest));
  style.color = color;
  style.alignment = oskit::ui::NSTextAlignment::left;
  style.lineBreakMode = oskit::ui::NSLineBreakMode::byTruncatingTail;
  RT_LOG_INFO("AnnotationDelegateImpl::drawText_inRect_withSize_color " << text.c_str() << " in "
                                                                        << static_cast<long>(rect.origin.x) << ","
                                                                        << static_cast<long>(rect.origin.y));
  annotationContext_->drawText_inRect(oskit::ui::NSAttributedString(text), rect, style);
}

void AnnotationDelegateImpl::drawImage_atPoint(const oskit::ui::UIImage* picture, CGPoint point) {
  drawn_.forget();
  drawImage(picture, point);
}

void AnnotationDelegateImpl::drawImage(const oskit::ui::UIImage* picture, CGPoint point) {
  if (!picture || !annotationContext_) return;
  bitmapChanged();
  annotationContext_->saveGState();
  annotationContext_->drawImage_inRect(*picture, {point, picture->size()});
  annotationContext_->restoreGState();
}

void AnnotationDelegateImpl::updateDisplayer() {
  // The cancel comes before the early return, so no delayed push is left waiting after this call.
  // The copy is skipped while pushed_ tells that the layer already has this bitmap.
  oskit::MainQueue::cancelPerform(this, kFramePushName);
  if (!displayer_ || pushed_) return;
  // A snapshot copies the whole bitmap.
  PushBitmapToLayer(annotationContext_.get(), *displayer_);
  pushed_ = true;
}

void AnnotationDelegateImpl::updateDisplayerWithinFrame() {
  // A push already waiting will take along whatever is drawn until it runs, so further calls add
  // none.
  if (!displayer_ || oskit::MainQueue::hasPerform(this, kFramePushName)) return;
  oskit::MainQueue::performAfter(this, kFramePushName, kFrameMillis, [this] { updateDisplayer(); });
}

void AnnotationDelegateImpl::clearContent() {
  if (!annotationContext_) return;
  bitmapChanged();
  ClearBitmapRows(*annotationContext_, 0, cairo_image_surface_get_height(cairo_get_target(annotationContext_->cairo())));
  // An empty bitmap matches an empty list, so drawn_ is cleared here and not told to forget: it
  // still describes what is shown.
  drawn_.clear();
}

void AnnotationDelegateImpl::setBgScale(double scale) {
  // The drawn strokes were placed with the old scale, so the next redrawStrokes must not take them
  // as up to date. The bitmap itself stays as it is until then.
  if (scale != bgScale_) drawn_.forget();
  bgScale_ = scale;
}

void AnnotationDelegateImpl::setImage(std::shared_ptr<oskit::ui::UIImage> image) {
  // Arrows are drawn with the picture.
  if (image != image_ && drawn_.holdsKind(CAntObjPdu::kPointerArrow)) drawn_.forget();
  image_ = std::move(image);
}

void AnnotationDelegateImpl::setDisplayer(std::shared_ptr<oskit::ui::CALayer> layer) {
  displayer_ = std::move(layer);
  // The new layer has nothing of the bitmap yet, so the next updateDisplayer must copy it again.
  // An existing bitmap is kept with its strokes.
  bitmapChanged();
  if (displayer_ && !annotationContext_) setAnnotationContext(CreateLayerBitmapContext(*displayer_));
}

void AnnotationDelegateImpl::displayerBoundsDidChange(CGSize oldSize, CGSize newSize) {
  if (!displayer_ || TBSizeEqualRounded(oldSize, newSize)) return;
  RT_LOG_INFO("AnnotationDelegateImpl " << static_cast<long>(oldSize.width) << "x" << static_cast<long>(oldSize.height)
                                        << " --> " << static_cast<long>(newSize.width) << "x"
                                        << static_cast<long>(newSize.height));
  // What was drawn is lost; the owner draws the page again.
  setAnnotationContext(CreateLayerBitmapContext(*displayer_));
}

void AnnotationDelegateImpl::setAnnotationContext(std::unique_ptr<oskit::ui::CGContext> context) {
  if (context.get() != annotationContext_.get()) {
    RT_LOG_INFO("AnnotationDelegateImpl::setAnnotationContext " << static_cast<const void*>(annotationContext_.get())
                                                                << " --> " << static_cast<const void*>(context.get()));
  }
  annotationContext_ = std::move(context);
  if (annotationContext_) ForgetBitmapIsClear(*annotationContext_);
  // A new bitmap is clear.
  drawn_.clear();
  bitmapChanged();
}
