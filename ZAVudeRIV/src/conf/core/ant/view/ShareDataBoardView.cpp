/*
 * Fits a page view into a zooming scroll view and keeps zoom limits, visible rectangle and
 * centring in step. A new size of the board (setFrame) or of the page (the bounds observer) runs
 * through sizeDidChange, which refits the limits, shows the remembered rectangle again and reports
 * the visible part after a delay. setContentRect brings a rectangle in from outside, while
 * contentRect reads back what the user sees and the delegate is told when a gesture ends.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataBoardView.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ZAVudeRIVBundleImage.h"
#include "oskit/foundation/MainQueue.h"
#include "platform/network/RtLog.h"

using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::CGSize;

static long WholePoints(double value) { return static_cast<long>(value); }

// setUp runs after construction because shared_from_this needs a shared_ptr that already owns the
// board.
std::shared_ptr<ShareDataBoardView> ShareDataBoardView::create() {
  auto board = std::make_shared<ShareDataBoardView>();
  board->setUp();
  return board;
}

ShareDataBoardView::ShareDataBoardView() : shareDataView_(std::make_shared<TBShareDataView>()) {}

void ShareDataBoardView::setUp() {
  setPagingEnabled(false);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setDelegate(std::shared_ptr<UIScrollViewDelegate>(shared_from_this(), static_cast<UIScrollViewDelegate*>(this)));
  setBackgroundColor(oskit::ui::UIColor::colorWithWhite_alpha(0.25, 1));
  addSubview(shareDataView_);
  shareDataView_->annotationDelegate()->setImage(ZAVudeRIVBundleImage("antModule_ic_directive"));
  setZoomEnabled(true);
  // The observer holds a bare pointer to the board, and the page view is shared and may outlive
  // it, so the destructor takes the observer off again.
  shareDataView_->setBoundsObserver(
      [this](CGRect oldBounds, CGRect newBounds) { sizeDidChange(oldBounds.size, newBounds.size); });
}

ShareDataBoardView::~ShareDataBoardView() {
  RT_LOG_INFO("ShareDataBoardView::~ShareDataBoardView");
  // A delayed report still waiting would call into the destroyed board.
  oskit::MainQueue::cancelAllPerforms(this);
  stop();
  shareDataView_->setBoundsObserver(nullptr);
}

void ShareDataBoardView::setZoomEnabled(bool enabled) {
  zoomEnabled_ = enabled;
  const CGSize page = shareDataView_->bounds().size;
  // Without a page size only the flag is stored; updateSelfProperties sets the limits once the
  // page has one.
  if (page.width == 0 || page.height == 0) return;
  if (enabled) {
    updateMaxMinZoomScale(page);
  } else {
    // Equal limits hold the zoom where it is now.
    setMinimumZoomScale(zoomScale());
    setMaximumZoomScale(zoomScale());
  }
}

double ShareDataBoardView::defaultZoomScale_max_min(CGSize content, double* maximum, double* minimum) const {
  const CGSize board = bounds().size;
  // Board 400 by 300 and page 800 by 400 give 0.5 and 0.75: the fit and minimum are 0.5, the
  // maximum is 3. A side of zero counts as scale 1.
  const double sx = content.width > 0 ? board.width / content.width : 1;
  const double sy = content.height > 0 ? board.height / content.height : 1;
  const double fit = std::min(sx, sy);
  if (maximum) *maximum = 4 * std::max(sx, sy);
  if (minimum) *minimum = fit;
  return fit;
}

double ShareDataBoardView::updateMaxMinZoomScale(CGSize content) {
  double maximum = 1, minimum = 1;
  defaultZoomScale_max_min(content, &maximum, &minimum);
  setMaximumZoomScale(maximum);
  setMinimumZoomScale(minimum);
  return minimum;
}

// The remembered rectangle is left alone, so it shows again when a page size arrives.
void ShareDataBoardView::reset() {
  setContentInset({});
  setContentOffset({0, 0});
  setMinimumZoomScale(1);
  setMaximumZoomScale(1);
  setZoomScale(1);
}

void ShareDataBoardView::updateSelfProperties(const TBShareDataView& pageView) {
  const CGSize page = pageView.bounds().size;
  RT_LOG_INFO("ShareDataBoardView::updateSelfProperties size : " << WholePoints(page.width) << "x"
                                                                 << WholePoints(page.height));
  if (TBSizeEqualRounded(page, {0, 0})) {
    reset();
    return;
  }
  if (zoomEnabled_) {
    updateMaxMinZoomScale(page);
  } else {
    const double fit = defaultZoomScale_max_min(page, nullptr, nullptr);
    setMinimumZoomScale(fit);
    setMaximumZoomScale(fit);
    setZoomScale(fit);
  }
  setContentSize(page);
  // Comes last because it relies on the limits just set. If no rectangle was remembered, this
  // shows the page from its top-left at the fit scale.
  setContentRect(rcSynchr_);
}

void ShareDataBoardView::sizeDidChange(CGSize oldSize, CGSize newSize) {
  // Changes that vanish in rounding cause neither a refit nor a report.
  if (TBSizeEqualRounded(oldSize, newSize)) return;
  RT_LOG_INFO("ShareDataBoardView size " << WholePoints(oldSize.width) << "x" << WholePoints(oldSize.height) << " -> "
                                         << WholePoints(newSize.width) << "x" << WholePoints(newSize.height)
                                         << " offset " << WholePoints(contentOffset().x) << ","
                                         << WholePoints(contentOffset().y));
  if (TBSizeEqualRounded(shareDataView_->bounds().size, {0, 0})) reset();
  else updateSelfProperties(*shareDataView_);
  oskit::MainQueue::performAfter(this, "boardContentRectChanged", kContentRectReportDelayMillis,
                                 [this] { boardContentRectChanged(); });
}

void ShareDataBoardView::setFrame(CGRect frame) {
  // Read before the base class changes the bounds, or no difference would be seen.
  const CGSize old = bounds().size;
  UIScrollView::setFrame(frame);
  sizeDidChange(old, bounds().size);
}

void ShareDataBoardView::boardContentRectChanged() { reportContentRect(); }

void ShareDataBoardView::reportContentRect() {
  if (auto delegate = sdDelegate_.lock()) delegate->boardContentRectChanged(*this);
}

void ShareDataBoardView::scrollViewDidEndDragging_willDecelerate(oskit::ui::UIScrollView&, bool decelerate) {
  // A drag that goes on decelerating is reported by scrollViewDidEndDecelerating instead, when the
  // page has come to rest.
  if (!decelerate) reportContentRect();
}

void ShareDataBoardView::scrollViewDidEndZooming_withView_atScale(double) { reportContentRect(); }

void ShareDataBoardView::setContentRect(CGRect rect) {
  const CGSize page = shareDataView_->bounds().size;
  // An empty rectangle asks for the page at its fit scale and does not replace the remembered one.
  if (TBRectEqualRounded(rect, {})) {
    setZoomScale(defaultZoomScale_max_min(page, nullptr, nullptr));
    setContentOffset({0, 0});
    return;
  }
  const CGSize board = bounds().size;
  RT_LOG_INFO("ShareDataBoardView::setContentRect " << WholePoints(rect.origin.x) << "," << WholePoints(rect.origin.y)
                                                    << " " << WholePoints(rect.size.width) << "x"
                                                    << WholePoints(rect.size.height));
  if (TBSizeEqualRounded(page, {0, 0})) return;
  rcSynchr_ = rect;
  double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
  // Widen the rectangle to the board's shape, so that all of it shows.
  const double aspect = board.width / board.height;
  // Board 400 by 300 and rectangle 100 by 100: the width grows to 133.3, so the zoom is 3 in both
  // directions.
  if (aspect > w / h) w = h * aspect;
  else if (aspect < w / h) h = w / aspect;
  double zoom = board.width / w;
  if (zoomEnabled_) {
    if (zoom < minimumZoomScale()) {
      zoom = minimumZoomScale();
    } else if (zoom > maximumZoomScale()) {
      zoom = maximumZoomScale();
      // At the capped zoom the board shows more than was asked for. The edge checks below need
      // that real extent: 400 points at zoom 3 show 133.3 of the page.
      w = board.width / zoom;
      h = board.height / zoom;
    }
  } else {
    // With zooming off the limits follow the rectangle, so it can still be shown at its own zoom
    // while the user cannot alter it.
    setMinimumZoomScale(zoom);
    setMaximumZoomScale(zoom);
  }
  setZoomScale(zoom);
  x = std::max(x, 0.0);
  // Pulls the view back inside the page: x 700 with width 200 on a page 800 wide becomes 600. If
  // the page is narrower than the shown width, x turns negative, and layoutSubviews zeroes the
  // offset where it centres the page.
  if (x + w > page.width) x = page.width - w;
  y = std::max(y, 0.0);
  if (y + h > page.height) y = page.height - h;
  // The offset is measured on the zoomed page, the rectangle in page points.
  setContentOffset({zoom * x, zoom * y});
  RT_LOG_INFO("ShareDataBoardView::setContentRect," << WholePoints(contentOffset().x) << ","
                                                    << WholePoints(contentOffset().y) << " end");
}

CGRect ShareDataBoardView::contentRect() const {
  const CGRect shown = shareDataView_->convertRect_fromView(bounds(), this);
  const CGSize page = shareDataView_->bounds().size;
  double x = shown.origin.x, y = shown.origin.y, w = shown.size.width, h = shown.size.height;
  // The origin is negative where the page is centred with a margin: x -50 and width 900 become 0
  // and 850, then 800 on a page 800 wide.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  return {{x, y}, {std::min(w, page.width), std::min(h, page.height)}};
}

std::pair<bool, bool> ShareDataBoardView::placePageView() {
  const CGSize board = bounds().size;
  const CGSize page = shareDataView_->bounds().size;
  const double zoom = zoomScale();
  const double shownWidth = page.width * zoom, shownHeight = page.height * zoom;
  // Board 400 by 300 and page 800 by 400 at zoom 0.5: 400 by 200 is shown, so only the height is
  // centred, with 50 above and the centre at (200, 150).
  const bool centreX = shownWidth < board.width, centreY = shownHeight < board.height;
  const double left = centreX ? (board.width - shownWidth) / 2 : 0;
  const double top = centreY ? (board.height - shownHeight) / 2 : 0;
  // The zoom is a transform about the page's centre: place the centre so the zoomed page's top-left lands there.
  shareDataView_->setCenter({left + shownWidth / 2, top + shownHeight / 2});
  return {centreX, centreY};
}

void ShareDataBoardView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  const auto [centredX, centredY] = placePageView();
  CGPoint offset = contentOffset();
  // The margin is already in the page's position, so an offset in that direction would push it off
  // centre.
  if (centredX) offset.x = 0;
  if (centredY) offset.y = 0;
  setContentOffset(offset);
  setContentInset({});
}

// The destructor runs this too, so it has to work on a board that was stopped before.
void ShareDataBoardView::stop() {
  RT_LOG_INFO("ShareDataBoardView::stop <<<<<<<");
  AnnotationDelegate* drawing = shareDataView_->annotationDelegate();
  drawing->clear();
  drawing->initParam();
  drawing->setOutputBlock(nullptr);
}

// The zoom is held at its present scale for the user, but setContentRect can still change it.
void ShareDataBoardView::lock() {
  setZoomEnabled(false);
  setScrollEnabled(false);
}

void ShareDataBoardView::unlock() {
  setZoomEnabled(true);
  setScrollEnabled(true);
}

void ShareDataBoardView::chearDrawData() { shareDataView_->annotationDelegate()->clearPoints(); }
