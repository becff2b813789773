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
  if (isViewLoaded()) layoutPanels();
}

void UIRevealViewController::removeChild(const std::shared_ptr<UIViewController>& controller) {
  if (!controller) return;
  if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
  controller->removeFromParentViewController();
}

void UIRevealViewController::setFrontViewController(std::shared_ptr<UIViewController> controller) {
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
    if (rearView->superview() != container.get()) container->insertSubview_atIndex(rearView, 0);
  }
  if (right_) {
    auto& rightView = right_->view();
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
  // With no panel open the tap has nothing to close, and the front view's buttons keep their taps.
  if (tap_) tap_->setEnabled(position_ != FrontViewPosition::left);
  if (isViewLoaded()) layoutPanels();
}

void UIRevealViewController::setFrontViewPosition_animated(FrontViewPosition position, bool animated) {
  if (position == position_) return;
  auto panelOf = [this](FrontViewPosition p) -> UIViewController* {
    if (p == FrontViewPosition::right) return rear_.get();
    if (p == FrontViewPosition::leftSide) return right_.get();
    return nullptr;
  };
  UIViewController* leaving = panelOf(position_);
  UIViewController* coming = panelOf(position);
  bool shown = appearState() == AppearState::appeared;
  if (auto d = delegate()) d->revealController_willMoveToPosition(*this, position);
  if (shown && leaving) leaving->beginAppearanceTransition(false, animated);
  if (shown && coming) coming->beginAppearanceTransition(true, animated);
  // The panel that opens shows at once; the front view reaches its place when the move ends.
  position_ = position;
  if (isViewLoaded() && coming) coming->view()->setHidden(false);
  ++pendingMoves_;
  std::weak_ptr<bool> alive = alive_;
  UITransitionScheduler::finish(animated, [this, alive, position, leaving, coming, shown] {
    if (alive.expired()) return;
    --pendingMoves_;
    applyPosition(position_);
    if (shown && leaving) leaving->endAppearanceTransition();
    if (shown && coming) coming->endAppearanceTransition();
    if (auto d = delegate()) d->revealController_didMoveToPosition(*this, position);
  });
}

void UIRevealViewController::revealToggleAnimated(bool animated) {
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
    std::weak_ptr<bool> alive = alive_;
    tap_ = std::make_shared<UITapGestureRecognizer>([this, alive](UIGestureRecognizer&) {
      if (!alive.expired()) frontTapped();
    });
    tap_->setEnabled(position_ != FrontViewPosition::left);
    if (front_) front_->view()->addGestureRecognizer(tap_);
  }
  return tap_;
}

void UIRevealViewController::frontTapped() {
  if (position_ == FrontViewPosition::left) return;
  if (auto d = delegate(); d && !d->revealControllerTapGestureShouldBegin(*this)) return;
  setFrontViewPosition_animated(FrontViewPosition::left, true);
}

}  // namespace oskit::ui
