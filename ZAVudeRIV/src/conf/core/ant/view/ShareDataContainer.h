#pragma once
// Holds the board and an optional playback view (application share or video scanner), and turns
// pages when the user swipes across it.
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataBoardView.h"
#include "ZAVudeRIV/src/conf/core/ant/view/gestureDelegate.h"
#include "oskit/ui/UIPanGestureRecognizer.h"

class ShareDataContainer : public oskit::ui::UIView {
  OSKIT_CLASS(ShareDataContainer, oskit::ui::UIView)

 public:
  // A swipe turns a page when it is this fast across and stays this close to level.
  static constexpr double kPageTurnSpeed = 1000;
  static constexpr double kPageTurnDrift = 100;

  ShareDataContainer();
  ~ShareDataContainer() override;

  const std::shared_ptr<ShareDataBoardView>& shareDataBoardView() const { return shareDataBoardView_; }
  const std::shared_ptr<oskit::ui::UIPanGestureRecognizer>& panGesture() const { return panGesture_; }
  void setGestureDelegate(std::weak_ptr<gestureDelegate> delegate) { gestureDelegate_ = std::move(delegate); }

  void addDataViews();
  void layoutSubviews() override;
  void addView(const std::shared_ptr<oskit::ui::UIView>& playback);
  void removeView();
  oskit::ui::UIView* viewVideoPlay() const { return viewVideoPlay_.lock().get(); }
  void setHiddenAnnotaion(bool hidden);
  void handlePanGesture(oskit::ui::UIPanGestureRecognizer& pan);
  void lock();
  void unlock();

 private:
  std::weak_ptr<oskit::ui::UIView> viewVideoPlay_;
  std::shared_ptr<oskit::ui::UIPanGestureRecognizer> panGesture_;
  std::weak_ptr<gestureDelegate> gestureDelegate_;
  std::shared_ptr<ShareDataBoardView> shareDataBoardView_;

  // The pan under way: its fingers, where it began and where it is now.
  int panTouches_ = 0;
  oskit::ui::CGPoint panStart_;
  oskit::ui::CGPoint panLatest_;
};
