#pragma once
// A view whose bounds origin is the content offset over a content size, with paging and zoom.
#include <memory>

#include "oskit/ui/UIPullRefreshControl.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UIScrollView;

class UIScrollViewDelegate {
 public:
  virtual ~UIScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(UIScrollView& scrollView) {}
  virtual void scrollViewWillBeginDragging(UIScrollView& scrollView) {}
  virtual void scrollViewDidEndDragging_willDecelerate(UIScrollView& scrollView, bool decelerate) {}
  virtual void scrollViewDidEndDecelerating(UIScrollView& scrollView) {}
  virtual void scrollViewDidZoom(UIScrollView& scrollView) {}
  virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& scrollView) { return nullptr; }
};

class UIScrollView : public UIView {
  OSKIT_CLASS(UIScrollView, UIView)

 public:
  explicit UIScrollView(CGRect frame = {});

  CGSize contentSize() const { return contentSize_; }
  virtual void setContentSize(CGSize size);
  CGPoint contentOffset() const { return bounds().origin; }
  void setContentOffset(CGPoint offset);
  void setContentOffset_animated(CGPoint offset, bool animated) { setContentOffset(offset); }
  UIEdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(UIEdgeInsets inset) { contentInset_ = inset; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool on) { pagingEnabled_ = on; }
  bool bounces() const { return bounces_; }
  void setBounces(bool on) { bounces_ = on; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
  bool isDragging() const { return dragging_; }

  CGFloat zoomScale() const { return zoomScale_; }
  void setZoomScale(CGFloat scale);
  // Zooms so that the rectangle (in the zoomed view's unzoomed coordinates) fills the bounds as
  // far as the scale limits allow, and scrolls to it.
  void zoomToRect_animated(CGRect rect, bool animated);
  CGFloat minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(CGFloat s) { minimumZoomScale_ = s; }
  CGFloat maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(CGFloat s) { maximumZoomScale_ = s; }

  void setDelegate(std::weak_ptr<UIScrollViewDelegate> delegate) { scrollDelegate_ = std::move(delegate); }
  std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }

  // The furthest offset the content allows (never below the top-left of the insets).
  CGPoint maximumContentOffset() const;
  // A finger drag by (dx, dy): the content moves against it within its limits (rounded to a
  // page when paging), with the delegate's dragging calls.
  void dragBy(CGFloat dx, CGFloat dy);
  void scrollRectToVisible_animated(CGRect rect, bool animated);

  // Pull-to-refresh controls above the content and below its end.
  void setRefreshHeader(std::shared_ptr<UIPullRefreshHeader> header);
  const std::shared_ptr<UIPullRefreshHeader>& refreshHeader() const { return refreshHeader_; }
  void setRefreshFooter(std::shared_ptr<UIPullRefreshFooter> footer);
  const std::shared_ptr<UIPullRefreshFooter>& refreshFooter() const { return refreshFooter_; }

 protected:
  virtual void didScroll() {}

 private:
  CGSize contentSize_;
  UIEdgeInsets contentInset_;
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool dragging_ = false;
  CGFloat zoomScale_ = 1;
  CGFloat minimumZoomScale_ = 1;
  CGFloat maximumZoomScale_ = 1;
  std::weak_ptr<UIScrollViewDelegate> scrollDelegate_;
  std::shared_ptr<UIPullRefreshHeader> refreshHeader_;
  std::shared_ptr<UIPullRefreshFooter> refreshFooter_;

  void placeRefreshControls();
};

}  // namespace oskit::ui
