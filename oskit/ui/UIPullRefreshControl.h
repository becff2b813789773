#pragma once
// Pull-to-refresh: a header that refreshes when the list is pulled down past it, and a
// load-more footer that loads when the list is dragged past its end. Each shows an arrow
// (or a spinner) and the text of its state.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "oskit/ui/UIActivityIndicatorView.h"
#include "oskit/ui/UILabel.h"

namespace oskit::ui {

enum class UIPullRefreshState { idle, pulling, refreshing, noMoreData };

class UIPullRefreshControl : public UIView {
  OSKIT_CLASS(UIPullRefreshControl, UIView)

 public:
  UIPullRefreshControl(CGFloat height, std::function<void()> action);

  UIPullRefreshState state() const { return state_; }
  bool isRefreshing() const { return state_ == UIPullRefreshState::refreshing; }
  void setRefreshingAction(std::function<void()> action) { action_ = std::move(action); }
  void beginRefreshing();
  void endRefreshing();
  void setTitle_forState(std::string title, UIPullRefreshState state);
  bool automaticallyChangeAlpha() const { return autoAlpha_; }
  void setAutomaticallyChangeAlpha(bool on) { autoAlpha_ = on; }
  // How far the list is pulled past the control's edge, in points; moves idle and pulling.
  void pulledBy(CGFloat distance);

  const std::shared_ptr<UILabel>& stateLabel() const { return label_; }
  void layoutSubviews() override;
  void drawRect(CGContext& context, CGRect rect) const override;

 protected:
  void setState(UIPullRefreshState state);

 private:
  UIPullRefreshState state_ = UIPullRefreshState::idle;
  std::function<void()> action_;
  std::map<UIPullRefreshState, std::string> titles_;
  bool autoAlpha_ = false;
  std::shared_ptr<UILabel> label_;
  std::shared_ptr<UIActivityIndicatorView> spinner_;
};

class UIPullRefreshHeader : public UIPullRefreshControl {
  OSKIT_CLASS(UIPullRefreshHeader, UIPullRefreshControl)

 public:
  static constexpr CGFloat kHeight = 54;
  explicit UIPullRefreshHeader(std::function<void()> action = {});
  bool lastUpdatedTimeLabelHidden() const { return lastUpdatedHidden_; }
  void setLastUpdatedTimeLabelHidden(bool hidden) { lastUpdatedHidden_ = hidden; }

 private:
  bool lastUpdatedHidden_ = false;
};

class UIPullRefreshFooter : public UIPullRefreshControl {
  OSKIT_CLASS(UIPullRefreshFooter, UIPullRefreshControl)

 public:
  static constexpr CGFloat kHeight = 44;
  explicit UIPullRefreshFooter(std::function<void()> action = {});
  void endRefreshingWithNoMoreData() { setState(UIPullRefreshState::noMoreData); }
  void resetNoMoreData() { setState(UIPullRefreshState::idle); }
};

}  // namespace oskit::ui
