/*
 * Takes a refresh strip through its states. The drag distance moves it between idle and pulling,
 * beginRefreshing starts the spinner and runs the action, and the action's owner must call
 * endRefreshing when the work is done. Each state change updates the label and the spinner; an
 * arrow is drawn only while idle or pulling. Header and footer supply their own height and titles.
 */
#include "oskit/ui/UIPullRefreshControl.h"

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

UIPullRefreshControl::UIPullRefreshControl(CGFloat height, std::function<void()> action)
    : UIView(CGRectMake(0, 0, 320, height)), action_(std::move(action)), label_(std::make_shared<UILabel>()),
      spinner_(std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::gray)) {
  setOpaque(false);
  label_->setFont(UIFont::boldSystemFontOfSize(14));
  label_->setTextColor(UIColor::colorWithRGBHex(0x5A5A5A));
  label_->setTextAlignment(NSTextAlignment::center);
  addSubview(label_);
  addSubview(spinner_);
}

void UIPullRefreshControl::setTitle_forState(std::string title, UIPullRefreshState state) {
  titles_[state] = std::move(title);
  // This is how the idle title set in a subclass constructor reaches the label without a state
  // change.
  if (state == state_) label_->setText(titles_[state]);
}

void UIPullRefreshControl::setState(UIPullRefreshState state) {
  state_ = state;
  // The count check keeps a state without a title from adding an empty entry to the map.
  label_->setText(titles_.count(state) ? titles_[state] : "");
  if (state == UIPullRefreshState::refreshing) spinner_->startAnimating();
  else spinner_->stopAnimating();
}

void UIPullRefreshControl::beginRefreshing() {
  // A second call during a refresh would run the action twice, and a footer at the end of its data
  // waits for resetNoMoreData.
  if (state_ == UIPullRefreshState::refreshing || state_ == UIPullRefreshState::noMoreData) return;
  // Keeps the control alive if the action drops the last outside reference. It needs a shared_ptr
  // owner, so this can't be called from a constructor.
  auto keep = shared_from_this();
  // The state changes before the action runs, so an action that finishes at once can call
  // endRefreshing and be heard.
  setState(UIPullRefreshState::refreshing);
  if (autoAlpha_) setAlpha(1);
  if (action_) action_();
}

void UIPullRefreshControl::endRefreshing() {
  // A late call leaves noMoreData in place.
  if (state_ == UIPullRefreshState::refreshing) setState(UIPullRefreshState::idle);
}

void UIPullRefreshControl::pulledBy(CGFloat distance) {
  if (autoAlpha_) setAlpha(std::clamp(distance / bounds().size.height, 0.0, 1.0));
  if (state_ != UIPullRefreshState::idle && state_ != UIPullRefreshState::pulling) return;
  // A 54 point header is idle at 53 and pulling at 54, and falls back to idle if the pull shrinks.
  // Reaching the height doesn't start the refresh; that takes a call to beginRefreshing.
  setState(distance >= bounds().size.height ? UIPullRefreshState::pulling : UIPullRefreshState::idle);
}

void UIPullRefreshControl::layoutSubviews() {
  CGRect b = bounds();
  label_->setFrame(b);
  spinner_->setCenter({b.midX() - 80, b.midY()});
}

void UIPullRefreshControl::drawRect(CGContext& context, CGRect rect) const {
  if (state_ != UIPullRefreshState::idle && state_ != UIPullRefreshState::pulling) return;
  // The arrow points the way to pull; it turns round once letting go would refresh.
  bool header = dynamic_cast<const UIPullRefreshHeader*>(this) != nullptr;
  // True for an idle header and for a pulling footer, the two cases where the arrow points down.
  bool down = header == (state_ == UIPullRefreshState::idle);
  CGFloat x = rect.midX() - 80, y = rect.midY(), d = down ? 1 : -1;
  context.setStrokeColor(UIColor::colorWithRGBHex(0x5A5A5A));
  context.setLineWidth(2);
  context.beginPath();
  // The factor d mirrors the arrow about y: down puts the tip at y + 8 and its wings at y + 3, up
  // puts them at y - 8 and y - 3.
  context.moveToPoint(x, y - 8 * d);
  context.addLineToPoint(x, y + 8 * d);
  context.moveToPoint(x - 5, y + 3 * d);
  context.addLineToPoint(x, y + 8 * d);
  context.addLineToPoint(x + 5, y + 3 * d);
  context.strokePath();
}

UIPullRefreshHeader::UIPullRefreshHeader(std::function<void()> action)
    : UIPullRefreshControl(kHeight, std::move(action)) {
  setTitle_forState("Pull down to refresh", UIPullRefreshState::idle);
  setTitle_forState("Release to refresh", UIPullRefreshState::pulling);
  setTitle_forState("Loading...", UIPullRefreshState::refreshing);
}

UIPullRefreshFooter::UIPullRefreshFooter(std::function<void()> action)
    : UIPullRefreshControl(kHeight, std::move(action)) {
  setTitle_forState("Pull up to load more", UIPullRefreshState::idle);
  setTitle_forState("Release to load more", UIPullRefreshState::pulling);
  setTitle_forState("Loading more...", UIPullRefreshState::refreshing);
  setTitle_forState("No more data", UIPullRefreshState::noMoreData);
}

}  // namespace oskit::ui
