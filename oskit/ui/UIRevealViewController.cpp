/*
 * Manages a front controller and two side panels through a single position value, from which
 * layout derives the front view's offset and which panel is visible. A move tells the delegate,
 * begins the panels' appearance transitions and stores the new position at once; a finish step
 * handed to the scheduler then lays out the views, ends the transitions and tells the delegate
 * again. Replacing a controller or changing a width lays out again once the view is loaded.
 * Toggles and the closing tap all go through the same move method.
 */
#include "oskit/ui/UIRevealViewController.h"

#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITransitionScheduler.h"

namespace oskit::ui {

UIRevealViewController::UIRevealViewController(std::shared_ptr<UIViewController> rearViewController,
                                               std::shared_ptr<UIViewController> frontViewController)
    : front_(std::move(frontViewController)), rear_(std::move(rearViewController)) {
  if (front_) addChildViewController(front_);
  if (rear_) addChildViewController(rear_);
}

UIRevealViewController::~UIRevealViewController() { *alive_ = false; }

void UIRevealViewController::loadView() {
  auto container = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
  container->setBackgroundColor(UIColor::blackColor());
  setView(container);
}

void UIRevealViewController::viewDidLoad() { layoutPanels(); }

// The front controller counts as shown in every position, a side panel only while it is open.
std::vector<UIViewController*> UIRevealViewController::appearanceChildren() const {
  std::vector<UIViewController*> shown;
  if (front_) shown.push_back(front_.get());
  if (position_ == FrontViewPosition::right && rear_) shown.push_back(rear_.get());
  if (position_ == FrontViewPosition::leftSide && right_) shown.push_back(right_.get());
  return shown;
}

void UIRevealViewController::installChild(const std::shared_ptr<UIViewController>& controller) {
  if (!controller) return;
  addChildViewController(controller);
  // Before the view is loaded there is nothing to place; viewDidLoad does the first layout.
  if (isViewLoaded()) layoutPanels();
}

void UIRevealViewController::removeChild(const std::shared_ptr<UIViewController>& controller) {
  if (!controller) return;
  // Checked first so that a view isn't loaded just to be removed.
  if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
  controller->removeFromParentViewController();
}

void UIRevealViewController::setFrontViewController(std::shared_ptr<UIViewController> controller) {
  // The closing tap follows the front controller, so it must leave the old view before front_ is
  // overwritten.
  if (tap_ && front_ && front_->isViewLoaded()) front_->view()->removeGestureRecognizer(tap_.get());
  removeChild(front_);
  front_ = std::move(controller);
  installChild(front_);
  if (tap_ && front_) front_->view()->addGestureRecognizer(tap_);
}

void UIRevealViewController::setRearViewController(std::shared_ptr<UIViewController> controller) {
  removeChild(rear_);
  rear_ = std::move(controller);
  installChild(rear_);
}

void UIRevealViewController::setRightViewController(std::shared_ptr<UIViewController> controller) {
  removeChild(right_);
  right_ = std::move(controller);
  installChild(right_);
}

void UIRevealViewController::setRearViewRevealWidth(CGFloat width) {
  rearRevealWidth_ = width;
  if (isViewLoaded()) layoutPanels();
}

void UIRevealViewController::setRightViewRevealWidth(CGFloat width) {
  rightRevealWidth_ = width;
  if (isViewLoaded()) layoutPanels();
}

// With the default widths the front view sits at 260 for right, -260 for leftSide and 0 for left.
CGFloat UIRevealViewController::frontOffset(FrontViewPosition position) const {
  switch (position) {
    case FrontViewPosition::right:
      return rearRevealWidth_;
    case FrontViewPosition::leftSide:
      return -rightRevealWidth_;
    case FrontViewPosition::left:
      break;
  }
  return 0;
}

namespace {
// A panel that is itself a stack lays its pages out again in the new size.
void placePanel(UIViewController& panel, CGRect frame) {
  panel.view()->setFrame(frame);
  if (auto* stack = dynamic_cast<UINavigationController*>(&panel)) stack->layoutChildren();
}
}  // namespace

// Panels lie under the front view at their edges; only the open one is visible.
void UIRevealViewController::layoutPanels() {
  auto& container = view();
  CGRect bounds = container->bounds();
  if (rear_) {
    auto& rearView = rear_->view();
    placePanel(*rear_, {{0, 0}, {rearRevealWidth_, bounds.size.height}});
    rearView->setHidden(position_ != FrontViewPosition::right);
    // Index 0 puts the panel beneath the front view, and the superview test avoids inserting it
    // again on each layout.
    if (rearView->superview() != container.get()) container->insertSubview_atIndex(rearView, 0);
  }
  if (right_) {
    auto& rightView = right_->view();
    // In a 320 point container a 260 point panel starts at 60, just where the front view's right
    // edge ends up when it moves to -260.
    placePanel(*right_, {{bounds.size.width - rightRevealWidth_, 0}, {rightRevealWidth_, bounds.size.height}});
    rightView->setHidden(position_ != FrontViewPosition::leftSide);
    if (rightView->superview() != container.get()) container->insertSubview_atIndex(rightView, 0);
  }
  if (front_) {
    auto& frontView = front_->view();
    frontView->setFrame({{frontOffset(position_), 0}, bounds.size});
    if (frontView->superview() != container.get()) container->addSubview(frontView);
    container->bringSubviewToFront(frontView.get());
  }
}

void UIRevealViewController::applyPosition(FrontViewPosition position) {
  position_ = position;
  updateTapGesture();
  if (isViewLoaded()) layoutPanels();
}

// The closing tap exists only while a panel is open; otherwise the front view's taps are its own.
void UIRevealViewController::updateTapGesture() {
  if (tap_) tap_->setEnabled(position_ != FrontViewPosition::left);
}

void UIRevealViewController::setFrontViewPosition_animated(FrontViewPosition position, bool animated) {
  // A move to the current position is dropped whole: no delegate calls and no appearance
  // transitions.
  if (position == position_) return;
  auto panelOf = [this](FrontViewPosition p) -> std::shared_ptr<UIViewController> {
    if (p == FrontViewPosition::right) return rear_;
    if (p == FrontViewPosition::leftSide) return right_;
    return nullptr;
  };
  // Both panels are looked up before position_ changes. Either may be null, as the home position
  // has no panel and a side may have none set.
  std::shared_ptr<UIViewController> leaving = panelOf(position_);
  std::shared_ptr<UIViewController> coming = panelOf(position);
  // Panels get appearance calls only when this container is itself on screen. The answer is
  // captured for the finish step, so each end call matches a begin call even if the container has
  // since disappeared.
  bool shown = appearState() == AppearState::appeared;
  if (auto d = delegate()) d->revealController_willMoveToPosition(*this, position);
  if (shown && leaving) leaving->beginAppearanceTransition(false, animated);
  if (shown && coming) coming->beginAppearanceTransition(true, animated);
  // The panel that opens shows at once; the front view reaches its place when the move ends.
  position_ = position;
  // Enables the closing tap as soon as a panel starts to open, and disables it as soon as one
  // starts to close.
  updateTapGesture();
  if (isViewLoaded() && coming) coming->view()->setHidden(false);
  // A count rather than a flag, because a second move may start before the first has finished;
  // isAnimating stays true until both are done.
  ++pendingMoves_;
  // The flag expires with this controller, which tells a delayed finish step that it must not
  // touch the object.
  std::weak_ptr<bool> alive = alive_;
  // A panel may be replaced while it moves; held weakly, a dropped one is left alone.
  std::weak_ptr<UIViewController> weakLeaving = leaving, weakComing = coming;
  UITransitionScheduler::finish(animated, [this, alive, position, weakLeaving, weakComing, shown] {
    if (alive.expired()) return;
    --pendingMoves_;
    // Lays out for the latest position, not the one this move was started with. If a move to right
    // is followed by one to left before it finishes, its finish step already places the front view
    // at 0, yet still reports right to the delegate.
    applyPosition(position_);
    if (auto panel = weakLeaving.lock(); shown && panel) panel->endAppearanceTransition();
    if (auto panel = weakComing.lock(); shown && panel) panel->endAppearanceTransition();
    // Comes last, so the delegate sees the views placed and the panels' transitions ended.
    if (auto d = delegate()) d->revealController_didMoveToPosition(*this, position);
  });
}

void UIRevealViewController::revealToggleAnimated(bool animated) {
  // Any open panel counts as something to close: with the right panel open this goes home and
  // doesn't switch to the rear one.
  setFrontViewPosition_animated(position_ == FrontViewPosition::left ? FrontViewPosition::right
                                                                     : FrontViewPosition::left,
                                animated);
}

void UIRevealViewController::rightRevealToggleAnimated(bool animated) {
  setFrontViewPosition_animated(position_ == FrontViewPosition::left ? FrontViewPosition::leftSide
                                                                     : FrontViewPosition::left,
                                animated);
}

std::shared_ptr<UITapGestureRecognizer> UIRevealViewController::tapGestureRecognizer() {
  if (!tap_) {
    // The front view and callers share ownership of the recognizer, so it can outlive this
    // controller; the weak flag turns a late tap into nothing.
    std::weak_ptr<bool> alive = alive_;
    tap_ = std::make_shared<UITapGestureRecognizer>([this, alive](UIGestureRecognizer&) {
      if (!alive.expired()) frontTapped();
    });
    // While a panel is open, a tap on the front view closes it, whatever lies under the finger.
    tap_->setTakesTapsFromControls(true);
    if (front_) front_->view()->addGestureRecognizer(tap_);
    // A new recognizer has to match the current position, so it starts disabled if no panel is
    // open.
    updateTapGesture();
  }
  return tap_;
}

void UIRevealViewController::frontTapped() {
  if (position_ == FrontViewPosition::left) return;
  // The delegate can refuse the close; without a delegate the tap goes through.
  if (auto d = delegate(); d && !d->revealControllerTapGestureShouldBegin(*this)) return;
  setFrontViewPosition_animated(FrontViewPosition::left, true);
}

}  // namespace oskit::ui
