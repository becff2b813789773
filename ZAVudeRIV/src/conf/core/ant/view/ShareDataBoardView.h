#pragma once
// The zooming scroll view around the page view. It shows the rectangle of the page that the
// presenter shows, keeps the zoom limits fitted to the page, and reports the visible rectangle
// after the user zooms or scrolls.
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/view/SDBoardDelegate.h"
#include "ZAVudeRIV/src/conf/core/ant/view/TBShareDataView.h"
#include "oskit/ui/UIScrollView.h"

class ShareDataBoardView : public oskit::ui::UIScrollView, public oskit::ui::UIScrollViewDelegate {
  OSKIT_CLASS(ShareDataBoardView, oskit::ui::UIScrollView)

 public:
  // The delay before the visible rectangle is reported after a change of page size.
  static constexpr std::int64_t kContentRectReportDelayMillis = 500;

  // A board with its page view, its own scroll delegate (made only this way).
  static std::shared_ptr<ShareDataBoardView> create();
  ShareDataBoardView();
  ~ShareDataBoardView() override;

  const std::shared_ptr<TBShareDataView>& currentView() const { return shareDataView_; }
  void setSdDelegate(std::weak_ptr<SDBoardDelegate> delegate) { sdDelegate_ = std::move(delegate); }

  bool zoomEnabled() const { return zoomEnabled_; }
  void setZoomEnabled(bool enabled);
  // The part of the page on screen, in page view points.
  oskit::ui::CGRect contentRect() const;
  // Shows the rectangle (page view points) as large as the board's shape allows.
  void setContentRect(oskit::ui::CGRect rect);
  // The last rectangle shown through setContentRect, shown again when the page size changes.
  const oskit::ui::CGRect& synchronisedRect() const { return rcSynchr_; }

  // The fit scales of a content size in the board: the smaller (also the minimum) is the result,
  // four times the larger the maximum.
  double defaultZoomScale_max_min(oskit::ui::CGSize content, double* maximum, double* minimum) const;
  double updateMaxMinZoomScale(oskit::ui::CGSize content);
  void updateSelfProperties(const TBShareDataView& pageView);
  void reset();
  void boardContentRectChanged();

  void stop();
  void lock();
  void unlock();
  void chearDrawData();

  void setFrame(oskit::ui::CGRect frame) override;
  void layoutSubviews() override;

  std::shared_ptr<oskit::ui::UIView> viewForZoomingInScrollView(oskit::ui::UIScrollView&) override {
    return shareDataView_;
  }
  void scrollViewDidZoom(oskit::ui::UIScrollView&) override { placePageView(); }
  void scrollViewDidEndDragging_willDecelerate(oskit::ui::UIScrollView&, bool decelerate) override;
  void scrollViewDidEndDecelerating(oskit::ui::UIScrollView&) override { reportContentRect(); }
  void scrollViewDidEndZooming_withView_atScale(double scale);

 private:
  void setUp();
  void sizeDidChange(oskit::ui::CGSize oldSize, oskit::ui::CGSize newSize);
  void reportContentRect();
  // Centres the zoomed page where it is smaller than the board; true in each direction it did.
  std::pair<bool, bool> placePageView();

  std::shared_ptr<TBShareDataView> shareDataView_;
  bool zoomEnabled_ = false;
  oskit::ui::CGRect rcSynchr_;
  std::weak_ptr<SDBoardDelegate> sdDelegate_;
};
