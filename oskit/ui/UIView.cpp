/*
 * Implements the view tree and what walks it: resizing, hit testing, coordinate conversion,
 * layout, drawing and giving up focus. Parents own their children through subviews_, ordered back
 * to front, while superview_ is a raw back pointer that attaching, detaching and destruction must
 * keep in step. A size change adjusts the children and marks layout, which layoutIfNeeded later
 * carries out from parent to child. Drawing, hit testing and conversion share
 * transformToSuperview, so a view is touched where it is drawn.
 */
#include "oskit/ui/UIView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIGestureRecognizer.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIWindow.h"

namespace oskit::ui {

UIView::UIView(CGRect frame) : frame_(frame) {}

UIView::~UIView() {
  // Others may still hold a child or recogniser, so their raw pointers back to this view are
  // cleared before it goes.
  for (auto& sub : subviews_) sub->superview_ = nullptr;
  for (auto& recognizer : gestureRecognizers_) recognizer->setView(nullptr);
}

void UIView::setFrame(CGRect frame) {
  CGSize old = frame_.size;
  // Stored before resizeSubviews, which reads the new size from frame_ and gets only the old one
  // as an argument. A pure move needs no layout, as subviews sit in this view's own coordinates.
  frame_ = frame;
  if (old != frame.size) {
    resizeSubviews(old);
    setNeedsLayout();
  }
}

void UIView::setBounds(CGRect bounds) {
  // Taken first so that the view resizes about its centre: a frame at (10, 10) of 100 by 100 given
  // 60 by 60 bounds moves to (30, 30).
  CGPoint c = center();
  boundsOrigin_ = bounds.origin;
  if (bounds.size != frame_.size)
    setFrame({{c.x - bounds.size.width / 2, c.y - bounds.size.height / 2}, bounds.size});
}

void UIView::setCenter(CGPoint c) {
  // The size stays the same, so this writes the origin directly; an overridden setFrame is not
  // called.
  frame_.origin = {c.x - frame_.size.width / 2, c.y - frame_.size.height / 2};
}

void UIView::resizeSubviews(CGSize old) {
  if (!autoresizesSubviews_) return;
  CGFloat dw = frame_.size.width - old.width, dh = frame_.size.height - old.height;
  for (auto& sub : subviews_) {
    unsigned m = sub->autoresizingMask_;
    if (m == UIViewAutoresizingNone) continue;
    CGRect f = sub->frame_;
    // Splits the change evenly among the flexible parts of one axis. With both margins and the
    // width flexible, 30 extra points move x by 10 and widen by 10, and the last 10 fall to the
    // right margin without being stored. With no flexible part the near edge and the size stay
    // put.
    auto share = [](CGFloat delta, bool a, bool b, bool c, CGFloat& first, CGFloat& size) {
      int parts = int(a) + int(b) + int(c);
      if (parts == 0) return;
      CGFloat each = delta / parts;
      if (a) first += each;
      if (b) size += each;
    };
    share(dw, m & UIViewAutoresizingFlexibleLeftMargin, m & UIViewAutoresizingFlexibleWidth,
          m & UIViewAutoresizingFlexibleRightMargin, f.origin.x, f.size.width);
    share(dh, m & UIViewAutoresizingFlexibleTopMargin, m & UIViewAutoresizingFlexibleHeight,
          m & UIViewAutoresizingFlexibleBottomMargin, f.origin.y, f.size.height);
    // Going through setFrame passes the change on to the subview's own children.
    sub->setFrame(f);
  }
}

// All insertions come through here. For a new parent the order is will-move hook, detach, insert,
// back pointer, then the did hooks, so those find the tree already linked. An index past the end
// means the front.
void UIView::attach(const Ptr& view, size_t index) {
  if (!view || view.get() == this) return;
  // Read before the move, since window() follows superview_ and would afterwards give the new one.
  UIWindow* oldWindow = view->window();
  if (view->superview_ == this) {
    // Moving inside the same superview only changes the order.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    size_t at = it - subviews_.begin();
    subviews_.erase(it);
    // Erasing shifts later entries down: in [A, B, C], moving A to index 2 becomes index 1 and
    // gives [B, A, C], still just below C.
    if (index > at) --index;
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    return;
  }
  view->willMoveToSuperview(this);
  if (view->superview_) view->detachFromSuperview();
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
  view->superview_ = this;
  view->setNeedsLayout();
  setNeedsLayout();
  didAddSubview(view.get());
  view->didMoveToSuperview();
  // Moves within one window, or within a tree that has none, send no window notice.
  if (oldWindow != view->window()) view->notifyWindowChanged();
}

void UIView::addSubview(const Ptr& view) { attach(view, subviews_.size()); }
void UIView::insertSubview_atIndex(const Ptr& view, size_t index) { attach(view, index); }

void UIView::insertSubview_belowSubview(const Ptr& view, const UIView* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& v) { return v.get() == sibling; });
  // An unknown sibling puts the view in front of all the others.
  attach(view, it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()));
}

void UIView::insertSubview_aboveSubview(const Ptr& view, const UIView* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& v) { return v.get() == sibling; });
  attach(view, it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()) + 1);
}

// Needs a non-null superview_, which both callers check. The parent's hook runs while the link is
// still whole.
void UIView::detachFromSuperview() {
  UIView* parent = superview_;
  parent->willRemoveSubview(this);
  auto& list = parent->subviews_;
  auto it = std::find_if(list.begin(), list.end(), [&](const Ptr& v) { return v.get() == this; });
  superview_ = nullptr;
  if (it != list.end()) list.erase(it);  // may release this view: nothing of it is used afterwards
}

void UIView::removeFromSuperview() {
  if (!superview_) return;
  // The parent may hold the last reference, so this keeps the view alive through the hooks below.
  // It requires the view to be owned by a shared_ptr.
  auto keep = std::static_pointer_cast<UIView>(shared_from_this());
  UIWindow* oldWindow = window();
  // Focus is given up while the view is still in the tree, so the responder can still reach its
  // superviews and window.
  if (UIView* responder = firstResponderWithin()) responder->resignFirstResponder();
  willMoveToSuperview(nullptr);
  detachFromSuperview();
  didMoveToSuperview();
  if (oldWindow) notifyWindowChanged();
}

UIView* UIView::firstResponderWithin() const {
  // The cast gives null both when nothing has focus and when the responder is not a view.
  auto* responder = dynamic_cast<UIView*>(UIResponder::currentFirstResponder());
  return responder && (responder == this || responder->isDescendantOfView(this)) ? responder : nullptr;
}

namespace {
bool& forcingEndEditing() {
  thread_local bool forcing = false;
  return forcing;
}
}  // namespace

bool UIView::endEditing(bool force) {
  UIView* responder = firstResponderWithin();
  if (!responder) return true;
  // Callbacks during the resignation might drop the responder, so it is held until the call
  // returns.
  auto keep = responder->shared_from_this();
  // Raised just around the resignation, where code can read it through isForcingEndEditing.
  forcingEndEditing() = force;
  bool resigned = responder->resignFirstResponder();
  forcingEndEditing() = false;
  return resigned;
}

bool UIView::isForcingEndEditing() { return forcingEndEditing(); }

void UIView::notifyWindowChanged() {
  didMoveToWindow();
  // Iterates over a copy, because a hook may add or remove subviews and so invalidate the
  // iterators; the copy also keeps each child alive.
  for (auto& sub : std::vector<Ptr>(subviews_)) sub->notifyWindowChanged();
}

void UIView::bringSubviewToFront(const UIView* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  // Copied before the erase, which invalidates the iterator and could otherwise release the view.
  Ptr keep = *it;
  subviews_.erase(it);
  subviews_.push_back(keep);
}

void UIView::sendSubviewToBack(const UIView* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ptr& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  Ptr keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), keep);
}

bool UIView::isDescendantOfView(const UIView* view) const {
  // Starts at the view itself, so a view counts as its own descendant.
  for (const UIView* v = this; v; v = v->superview_)
    if (v == view) return true;
  return false;
}

UIView::Ptr UIView::viewWithTag(long tag) {
  if (tag_ == tag) return std::static_pointer_cast<UIView>(shared_from_this());
  for (auto& sub : subviews_)
    if (auto found = sub->viewWithTag(tag)) return found;
  return nullptr;
}

UIWindow* UIView::window() const {
  const UIView* top = this;
  while (top->superview_) top = top->superview_;
  // The topmost view has no superview, so this base version answers null for it; only an override
  // of window() there can supply a window.
  return top == this ? nullptr : top->window();
}

void UIView::forEachDescendant(const std::function<void(UIView&)>& visit) {
  for (auto& sub : std::vector<Ptr>(subviews_)) {
    visit(*sub);
    // The child's list is copied after its visit, so subviews added by that visit are visited too.
    sub->forEachDescendant(visit);
  }
}

bool UIView::isVisibleInHierarchy() const {
  // Each alpha is tested alone, not multiplied: a view at 0.05 inside another at 0.05 still counts
  // as visible.
  for (const UIView* v = this; v; v = v->superview_)
    if (v->hidden_ || v->alpha_ <= 0.01) return false;
  return true;
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recogniser serves one view at a time, so it leaves its former view first; adding it again to
  // the same view makes no second entry.
  if (recognizer->view() && recognizer->view() != this) recognizer->view()->removeGestureRecognizer(recognizer.get());
  if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) == gestureRecognizers_.end())
    gestureRecognizers_.push_back(recognizer);
  recognizer->setView(this);
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer* recognizer) {
  auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                         [&](const auto& r) { return r.get() == recognizer; });
  if (it == gestureRecognizers_.end()) return;
  (*it)->setView(nullptr);
  gestureRecognizers_.erase(it);
}

bool UIView::pointInside(CGPoint point) const { return bounds().contains(point); }

UIView* UIView::hitTest(CGPoint point) {
  // Tested before the children, so a subview's part outside this view's bounds gets no touches,
  // even if it is drawn there.
  if (hidden_ || alpha_ <= 0.01 || !isUserInteractionEnabled() || !pointInside(point)) return nullptr;
  // Goes from last to first, as later subviews are drawn on top and should win.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    UIView* sub = it->get();
    CGPoint local = sub->transformToSuperview().inverted().apply(point);
    if (UIView* hit = sub->hitTest(local)) return hit;
  }
  return this;
}

CGAffineTransform UIView::transformToSuperview() const {
  // Own bounds coordinates → superview's bounds coordinates, the transform applied about the centre.
  CGFloat w = frame_.size.width, h = frame_.size.height;
  // Moves the centre to zero, transforms, then moves it to the frame's centre. For a 100 by 50
  // frame at (10, 20) with no transform, (0, 0) becomes (-50, -25) and then (10, 20). A bounds
  // origin of (0, 30) puts (0, 30) there instead, which is how scrolling shifts content.
  return CGAffineTransform::makeTranslation(-boundsOrigin_.x - w / 2, -boundsOrigin_.y - h / 2)
      .concat(transform_)
      .concat(CGAffineTransform::makeTranslation(frame_.origin.x + w / 2, frame_.origin.y + h / 2));
}

CGAffineTransform UIView::transformToRoot() const {
  // The root's own frame counts too: windows sit at their frame on the screen.
  CGAffineTransform t;
  // The order matters: each view's own mapping comes first, then its superview's.
  for (const UIView* v = this; v; v = v->superview_) t = t.concat(v->transformToSuperview());
  return t;
}

CGPoint UIView::convertPoint_toView(CGPoint point, const UIView* view) const {
  CGPoint screen = transformToRoot().apply(point);
  return view ? view->transformToRoot().inverted().apply(screen) : screen;
}

CGPoint UIView::convertPoint_fromView(CGPoint point, const UIView* view) const {
  // A null view means the point is already in root coordinates.
  CGPoint screen = view ? view->transformToRoot().apply(point) : point;
  return transformToRoot().inverted().apply(screen);
}

CGRect UIView::convertRect_toView(CGRect rect, const UIView* view) const {
  CGPoint a = convertPoint_toView(rect.origin, view);
  CGPoint b = convertPoint_toView({rect.maxX(), rect.maxY()}, view);
  // A mirroring transform can swap the corners, so the smaller coordinates become the origin and
  // the size stays non-negative.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

CGRect UIView::convertRect_fromView(CGRect rect, const UIView* view) const {
  CGPoint a = convertPoint_fromView(rect.origin, view);
  CGPoint b = convertPoint_fromView({rect.maxX(), rect.maxY()}, view);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

void UIView::layoutIfNeeded() {
  if (needsLayout_) {
    layoutSubviews();
    // Cleared afterwards: subviews the layout itself adds do not call for another pass.
    needsLayout_ = false;
  }
  // Runs even when this view was clean, since a child may be marked on its own, and after its own
  // layout, which may have resized the children.
  for (auto& sub : std::vector<Ptr>(subviews_)) sub->layoutIfNeeded();
}

void UIView::sizeToFit() {
  CGSize size = sizeThatFits(frame_.size);
  setFrame({frame_.origin, size});
}

void UIView::drawHierarchy(CGContext& context) const {
  if (hidden_ || alpha_ <= 0.01) return;
  cairo_t* cr = context.cairo();
  context.saveGState();
  CGAffineTransform toParent = transformToSuperview();
  context.concatCTM(toParent);
  // Drawn as a group, the background, content and subviews fade as one picture; faded separately,
  // lower ones would show through those above.
  bool group = alpha_ < 1;
  if (group) cairo_push_group(cr);

  CGRect box = bounds();
  CGFloat radius = layer_->cornerRadius;
  if (backgroundColor_ && backgroundColor_->alpha() > 0) {
    context.setFillColor(*backgroundColor_);
    context.beginPath();
    context.addRoundedRect(box, radius);
    context.fillPath();
  }
  // This state confines the clip to the content and subviews, so the border below is drawn
  // unclipped.
  context.saveGState();
  if (layer_->masksToBounds) {
    context.beginPath();
    context.addRoundedRect(box, radius);
    context.clip();
  }
  context.saveGState();
  // Layer contents are drawn from (0, 0), so the origin moves to the corner of the bounds, which
  // may be scrolled.
  context.translateCTM(box.origin.x, box.origin.y);
  layer_->drawContents(context, box.size);
  context.restoreGState();
  drawRect(context, box);
  context.saveGState();
  context.translateCTM(box.origin.x, box.origin.y);
  layer_->drawSublayers(context);
  context.restoreGState();
  for (const auto& sub : subviews_) sub->drawHierarchy(context);
  context.restoreGState();

  if (layer_->borderWidth > 0 && layer_->borderColor.alpha() > 0) {
    CGFloat w = layer_->borderWidth;
    context.setStrokeColor(layer_->borderColor);
    context.setLineWidth(w);
    context.beginPath();
    // A stroke straddles its path, so the path is inset by half the width: a border of 4 at radius
    // 10 uses inset 2 and radius 8, and its outer edge meets the box.
    context.addRoundedRect(box.insetBy(w / 2, w / 2), std::max(0.0, radius - w / 2));
    context.strokePath();
  }
  if (group) {
    // Saves made since the push must be restored by now, as cairo brackets a group with its own
    // save and restore.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha_);
  }
  context.restoreGState();
}

void UIView::renderInContext(CGContext& context) const {
  context.saveGState();
  // Cancels the frame origin that drawHierarchy applies.
  context.translateCTM(-frame_.origin.x, -frame_.origin.y);
  drawHierarchy(context);
  context.restoreGState();
}

void UIView::animateWithDuration_animations_completion(double, const std::function<void()>& animations,
                                                       const std::function<void(bool)>& completion) {
  // Both callbacks run before this returns, so the caller's next line already sees the end state.
  if (animations) animations();
  if (completion) completion(true);
}

void UIView::animateWithDuration_animations(double duration, const std::function<void()>& animations) {
  animateWithDuration_animations_completion(duration, animations, {});
}

void UIView::animateWithDuration_delay_animations_completion(double duration, double delay,
                                                            std::function<void()> animations,
                                                            std::function<void(bool)> completion) {
  if (delay <= 0) return animateWithDuration_animations_completion(duration, animations, completion);
  // The callbacks are moved into the queued call because they must outlive this one; a delay of
  // 0.25 becomes 250 milliseconds.
  oskit::MainQueue::asyncAfter(static_cast<std::int64_t>(std::llround(delay * 1000)),
                        [duration, animations = std::move(animations), completion = std::move(completion)] {
                          animateWithDuration_animations_completion(duration, animations, completion);
                        });
}

UIResponder* UIView::nextResponder() const {
  if (viewController_) return viewController_;
  return superview_;
}

}  // namespace oskit::ui
