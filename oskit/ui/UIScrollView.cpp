/*
 * Scrolls by moving the bounds origin over the content, and builds dragging, paging and zooming on
 * that. Offset changes go through setContentOffset, which ignores an equal offset and otherwise
 * requests layout, then calls the subclass hook and the delegate. It does no clamping itself;
 * dragBy and zoomToRect_animated first limit their targets with maximumContentOffset. Zooming also
 * resets the content size, which moves the refresh controls.
 */
#include "oskit/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

namespace oskit::ui {

// Content runs past the bounds, so without clipping it would draw over neighbouring views.
UIScrollView::UIScrollView(CGRect frame) : UIView(frame) { setClipsToBounds(true); }

void UIScrollView::setContentOffset(CGPoint offset) {
  CGRect b = bounds();
  if (b.origin == offset) return;
  setBounds({offset, b.size});
  setNeedsLayout();
  didScroll();
  if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
}

// Content 1000 high with a bottom inset of 20 in a view of 600 gives 420. Shorter content gives
// the negative top inset, so the lower limit never exceeds the upper one, as std::clamp in dragBy
// requires.
CGPoint UIScrollView::maximumContentOffset() const {
  CGSize size = bounds().size;
  return {std::max(-contentInset_.left, contentSize_.width + contentInset_.right - size.width),
          std::max(-contentInset_.top, contentSize_.height + contentInset_.bottom - size.height)};
}

void UIScrollView::setContentSize(CGSize size) {
  contentSize_ = size;
  placeRefreshControls();
}

// The old header leaves the view tree before the new one enters; null just removes it.
void UIScrollView::setRefreshHeader(std::shared_ptr<UIPullRefreshHeader> header) {
  if (refreshHeader_) refreshHeader_->removeFromSuperview();
  refreshHeader_ = std::move(header);
  if (refreshHeader_) addSubview(refreshHeader_);
  placeRefreshControls();
}

void UIScrollView::setRefreshFooter(std::shared_ptr<UIPullRefreshFooter> footer) {
  if (refreshFooter_) refreshFooter_->removeFromSuperview();
  refreshFooter_ = std::move(footer);
  if (refreshFooter_) addSubview(refreshFooter_);
  placeRefreshControls();
}

void UIScrollView::placeRefreshControls() {
  CGFloat w = bounds().size.width;
  if (refreshHeader_) refreshHeader_->setFrame({{0, -UIPullRefreshHeader::kHeight}, {w, UIPullRefreshHeader::kHeight}});
  if (refreshFooter_) refreshFooter_->setFrame({{0, contentSize_.height}, {w, UIPullRefreshFooter::kHeight}});
}

void UIScrollView::dragBy(CGFloat dx, CGFloat dy) {
  if (!scrollEnabled_) return;
  // Holds the view through the callbacks; the delegate is held too, so the same one hears the
  // start and the end.
  auto keep = shared_from_this();
  auto d = scrollDelegate();
  dragging_ = true;
  if (d) d->scrollViewWillBeginDragging(*this);
  CGPoint max = maximumContentOffset();
  // A pull past either end reaches the refresh controls; letting go past them starts them.
  CGFloat wanted = contentOffset().y - dy;
  // wanted is the unclamped offset: at offset 0 without insets, a drag of 50 down wants -50 and
  // pulls the header by 50.
  if (refreshHeader_ && wanted < -contentInset_.top) {
    CGFloat pulled = -contentInset_.top - wanted;
    refreshHeader_->pulledBy(pulled);
    if (pulled >= UIPullRefreshHeader::kHeight) refreshHeader_->beginRefreshing();
  }
  if (refreshFooter_ && contentSize_.height > 0 && wanted > max.y) {
    CGFloat pulled = wanted - max.y;
    refreshFooter_->pulledBy(pulled);
    if (pulled >= UIPullRefreshFooter::kHeight) refreshFooter_->beginRefreshing();
  }
  CGPoint target{std::clamp(contentOffset().x - dx, -contentInset_.left, max.x),
                 std::clamp(contentOffset().y - dy, -contentInset_.top, max.y)};
  if (pagingEnabled_) {
    CGSize page = bounds().size;
    // Rounds to the nearest page: with pages 320 wide, 200 becomes 320 and 150 becomes 0. The
    // width check avoids dividing by zero.
    if (page.width > 0) target.x = std::clamp(std::round(target.x / page.width) * page.width, 0.0, std::max(0.0, max.x));
    if (page.height > 0)
      target.y = std::clamp(std::round(target.y / page.height) * page.height, 0.0, std::max(0.0, max.y));
  }
  setContentOffset(target);
  // Cleared before the end calls, so isDragging is already false inside them.
  dragging_ = false;
  if (d) {
    d->scrollViewDidEndDragging_willDecelerate(*this, false);
    d->scrollViewDidEndDecelerating(*this);
  }
}

// Moves no further than needed: with 0 to 600 visible, a rectangle from 700 to 750 gives offset
// 150.
void UIScrollView::scrollRectToVisible_animated(CGRect rect, bool) {
  CGRect visible = bounds();
  CGPoint offset = visible.origin;
  if (rect.minY() < visible.minY()) offset.y = rect.minY();
  else if (rect.maxY() > visible.maxY()) offset.y = rect.maxY() - visible.size.height;
  if (rect.minX() < visible.minX()) offset.x = rect.minX();
  else if (rect.maxX() > visible.maxX()) offset.x = rect.maxX() - visible.size.width;
  setContentOffset(offset);
}

void UIScrollView::setZoomScale(CGFloat scale) {
  // The inner max keeps the clamp range valid even when the maximum is set below the minimum.
  scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  if (scale == zoomScale_) return;
  auto d = scrollDelegate();
  std::shared_ptr<UIView> zoomed = d ? d->viewForZoomingInScrollView(*this) : nullptr;
  if (!zoomed) return;  // without a view to zoom the platform keeps the scale
  zoomScale_ = scale;
  zoomed->setTransform(CGAffineTransform::makeScale(scale, scale));
  CGSize base = zoomed->bounds().size;
  setContentSize({base.width * scale, base.height * scale});
  d->scrollViewDidZoom(*this);
}

void UIScrollView::zoomToRect_animated(CGRect rect, bool) {
  if (rect.size.width <= 0 || rect.size.height <= 0) return;
  CGSize size = bounds().size;
  // The smaller ratio lets the whole rectangle fit: 100 by 100 in bounds of 300 by 600 asks for 3,
  // not 6. The offset below uses zoomScale_, the scale actually in force after the limits.
  setZoomScale(std::min(size.width / rect.size.width, size.height / rect.size.height));
  CGPoint max = maximumContentOffset();
  setContentOffset({std::clamp(rect.origin.x * zoomScale_, 0.0, std::max(0.0, max.x)),
                    std::clamp(rect.origin.y * zoomScale_, 0.0, std::max(0.0, max.y))});
}

}  // namespace oskit::ui
