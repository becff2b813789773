/*
 * Stacks the board and an optional playback view over its full bounds and turns a finished pan
 * into a page turn. handlePanGesture gathers finger count, start and latest position while the pan
 * runs and judges them when it ends. Locking and unlocking switch the board and the number of
 * fingers the pan needs together.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataContainer.h"

#include <cmath>

using oskit::ui::UIGestureRecognizerState;

ShareDataContainer::ShareDataContainer()
    : panGesture_(std::make_shared<oskit::ui::UIPanGestureRecognizer>()),
      shareDataBoardView_(ShareDataBoardView::create()) {
  // The action holds a bare pointer to this container, while the recogniser is shared through
  // panGesture(); the destructor detaches it.
  panGesture_->addTarget_action(
      [this](oskit::ui::UIGestureRecognizer& pan) { handlePanGesture(static_cast<oskit::ui::UIPanGestureRecognizer&>(pan)); });
  addGestureRecognizer(panGesture_);
}

ShareDataContainer::~ShareDataContainer() { removeGestureRecognizer(panGesture_.get()); }

void ShareDataContainer::addDataViews() { addSubview(shareDataBoardView_); }

void ShareDataContainer::layoutSubviews() {
  shareDataBoardView_->setFrame(bounds());
  // The playback view is held weakly, so one that has gone is skipped.
  if (auto playback = viewVideoPlay_.lock()) playback->setFrame(bounds());
}

void ShareDataContainer::addView(const std::shared_ptr<oskit::ui::UIView>& playback) {
  viewVideoPlay_ = playback;
  addSubview(playback);
}

void ShareDataContainer::removeView() {
  if (auto playback = viewVideoPlay_.lock()) playback->removeFromSuperview();
  viewVideoPlay_.reset();
}

void ShareDataContainer::setHiddenAnnotaion(bool hidden) {
  // Hiding works by raising the playback view above the board. Passing false leaves the order as
  // it is.
  if (!hidden) return;
  if (auto playback = viewVideoPlay_.lock()) bringSubviewToFront(playback.get());
}

void ShareDataContainer::handlePanGesture(oskit::ui::UIPanGestureRecognizer& pan) {
  auto receiver = gestureDelegate_.lock();
  const bool toolBarFollows = receiver && receiver->respondsToChangeToolBarState();
  switch (pan.state()) {
    case UIGestureRecognizerState::began:
      panTouches_ = pan.numberOfTouches();
      // A two-finger pan is not a stroke: the points gathered so far are dropped and the tool bar
      // state is switched until the pan ends.
      if (panTouches_ == 2 && toolBarFollows) {
        shareDataBoardView_->chearDrawData();
        receiver->changeToolBarState(true);
      }
      panStart_ = pan.locationInView(this);
      break;
    case UIGestureRecognizerState::changed:
      panLatest_ = pan.locationInView(this);
      break;
    case UIGestureRecognizerState::ended: {
      const double dx = panLatest_.x - panStart_.x, dy = panLatest_.y - panStart_.y;
      const double speed = std::fabs(pan.velocityInView(this).x);
      bool docChanged = false;
      // A pan of dx -240, dy 30 at 1500 points a second passes both limits and goes to the next
      // page. The direction comes from dx, as speed has no sign.
      if (receiver && std::fabs(dy) < kPageTurnDrift && speed > kPageTurnSpeed && dx != 0) {
        if (dx > 0) receiver->pagePrevious();
        else receiver->pageNext();
        docChanged = receiver->isDocChanged();
      }
      // Asked after the page turn: if that changed the document, the tool bar state is left as it
      // is.
      if (panTouches_ == 2 && toolBarFollows && !docChanged) receiver->changeToolBarState(false);
      break;
    }
    default:
      break;
  }
}

void ShareDataContainer::lock() {
  shareDataBoardView_->lock();
  // One finger no longer starts a pan here, so turning pages takes two until unlock.
  panGesture_->setMinimumNumberOfTouches(2);
}

void ShareDataContainer::unlock() {
  shareDataBoardView_->unlock();
  panGesture_->setEnabled(true);
  panGesture_->setMinimumNumberOfTouches(1);
}
