/*
 * Plays a finger and a keyboard against the live view tree. Point gestures go through hitAt, which
 * lays the tree out, converts the point to the root view and hit-tests there; recognizerFor then
 * looks for the nearest matching recogniser, and without one taps, swipes, pinches and pans fall
 * back to the views, tables or scroll views under the finger. Keys go to the current first
 * responder instead. One static finger carries a raw touch from touchDown through touchMove to
 * touchUp.
 */
#include "oskit/ui/UITestDriver.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIControl.h"
#include "oskit/ui/UIGestureRecognizer.h"
#include "oskit/ui/UIPanGestureRecognizer.h"
#include "oskit/ui/UIPinchGestureRecognizer.h"
#include "oskit/ui/UIScrollView.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UITabBar.h"
#include "oskit/ui/UIKeyInput.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UIWindow.h"

namespace oskit::ui {

namespace {
// Front-most first: the last subview is on top.
UIView* search(UIView& view, const std::function<bool(UIView&)>& match) {
  // A hidden or nearly transparent view takes its whole subtree out of the search, so a match
  // inside it is not found.
  if (view.isHidden() || view.alpha() <= 0.01) return nullptr;
  const auto& subs = view.subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (UIView* found = search(**it, match)) return found;
  // Tested after the subviews, so the deepest match wins: if a button and the label inside it both
  // show the text, the label is returned.
  return match(view) ? &view : nullptr;
}

UIView* searchWindows(const std::function<bool(UIView&)>& match) {
  auto windows = UIApplication::sharedApplication().windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (UIView* found = search(**it, match)) return found;
  return nullptr;
}

void collect(UIView& view, const std::function<bool(UIView&)>& match, std::vector<UIView*>& out) {
  if (view.isHidden() || view.alpha() <= 0.01) return;
  if (match(view)) out.push_back(&view);
  for (auto& sub : view.subviews()) collect(*sub, match, out);
}

UIView* rootOf(UIView& view) {
  UIView* root = &view;
  while (root->superview()) root = root->superview();
  return root;
}

int tapsRequired(const UIGestureRecognizer& recognizer) {
  auto* tap = dynamic_cast<const UITapGestureRecognizer*>(&recognizer);
  return tap ? tap->numberOfTapsRequired() : 1;
}

// The enabled control the finger is on, if any.
UIControl* controlUnder(UIView* hit) {
  for (UIView* v = hit; v; v = v->superview())
    if (auto* control = dynamic_cast<UIControl*>(v); control && control->isEnabled()) return control;
  return nullptr;
}

// Recognisers of the kind on the view and its superviews, nearest first; taps by their count.
std::shared_ptr<UIGestureRecognizer> recognizerFor(UIView* hit, UIGestureKind kind, int taps = 1) {
  // A single tap on an enabled control is the control's own action: recognisers of the views
  // around the control do not take it from it.
  UIView* control = kind == UIGestureKind::tap && taps == 1 ? controlUnder(hit) : nullptr;
  // Turns true only after the control's own recognisers have been tried, so those still compete;
  // with no control it stays false and nothing is skipped.
  bool aroundControl = false;
  for (UIView* v = hit; v; v = v->superview()) {
    for (auto& r : v->gestureRecognizers()) {
      if (aroundControl && !r->takesTapsFromControls()) continue;
      // For taps the count must match exactly: a double-tap recogniser is not returned for a
      // single tap, nor a single-tap one for taps == 2.
      if (r->kind() == kind && r->accepts(hit) && (kind != UIGestureKind::tap || tapsRequired(*r) == taps)) return r;
    }
    aroundControl = aroundControl || v == control;
  }
  return nullptr;
}

// The finger put down by touchDown, while it is on the screen.
struct FingerOnScreen {
  // Owned, so the view that got the touch down still hears the moves and the lift even if it
  // leaves the tree meanwhile.
  std::shared_ptr<UIView> hit;
  // Only the coordinate base for later points; held weakly, and touchMove returns false once it is
  // gone.
  std::weak_ptr<UIView> reference;
  CGPoint windowPoint;
};

std::optional<FingerOnScreen>& finger() {
  static std::optional<FingerOnScreen> current;
  return current;
}

UIView* hitAt(UIView& view, CGPoint pointInView, CGPoint& windowPoint) {
  UIView* root = rootOf(view);
  // A finger touches a screen that has been laid out; a view the layout replaced is gone.
  auto keep = std::static_pointer_cast<UIView>(view.shared_from_this());
  root->layoutIfNeeded();
  // Layout may detach the view or move it to another tree; the point would then mean nothing under
  // the old root, so the hit fails. Holding keep makes it valid to look at the view here even if
  // layout dropped it.
  if (rootOf(view) != root) return nullptr;
  windowPoint = view.convertPoint_toView(pointInView, root);
  CGPoint inRoot = root->convertPoint_fromView(windowPoint, root);
  return root->hitTest(inRoot);
}

CGPoint centerOf(UIView& view) {
  CGRect b = view.bounds();
  return {b.midX(), b.midY()};
}
}  // namespace

UIView* UITestDriver::findViewWithText(const std::string& text) {
  return searchWindows([&](UIView& v) { return v.displayedText() == text; });
}

UIView* UITestDriver::findViewWithTextIn(UIView& root, const std::string& text) {
  return search(root, [&](UIView& v) { return v.displayedText() == text; });
}

UIView* UITestDriver::findViewOfClass(const std::string& className) {
  return searchWindows([&](UIView& v) { return v.isKindOfClass(className); });
}

std::vector<UIView*> UITestDriver::findViewsOfClass(const std::string& className) {
  std::vector<UIView*> found;
  for (UIWindow* window : UIApplication::sharedApplication().windows())
    collect(*window, [&](UIView& v) { return v.isKindOfClass(className); }, found);
  return found;
}

UIView* UITestDriver::findViewWithTag(long tag) {
  return searchWindows([&](UIView& v) { return v.tag() == tag; });
}

UIView* UITestDriver::findViewWithAccessibilityLabel(const std::string& label) {
  return searchWindows([&](UIView& v) { return v.accessibilityLabel() == label; });
}

bool UITestDriver::tapAt(UIView& view, CGPoint pointInView) {
  if (UIApplication::sharedApplication().isIgnoringInteractionEvents()) return false;
  CGPoint windowPoint;
  UIView* hit = hitAt(view, pointInView, windowPoint);
  if (!hit) return false;
  // Holds the hit view through the recogniser's action, which may remove it from its parent,
  // because the walk below starts from it.
  auto keep = std::static_pointer_cast<UIView>(hit->shared_from_this());
  if (auto recognizer = recognizerFor(hit, UIGestureKind::tap)) {
    recognizer->fire(UIGestureRecognizerState::ended, windowPoint);
    // A recogniser that does not cancel touches lets the tap go on to handleTap as well, so both
    // can act on one tap.
    if (recognizer->cancelsTouchesInView()) return true;
  }
  for (UIView* v = hit; v; v = v->superview()) {
    CGPoint local = v->convertPoint_fromView(windowPoint, nullptr);
    // Each view gets the point in its own coordinates, and the first to return true stops the
    // climb; a disabled text field does so too.
    if (v->handleTap(local)) return true;
  }
  return true;
}

bool UITestDriver::tap(UIView& view) { return tapAt(view, centerOf(view)); }

bool UITestDriver::tapText(const std::string& text) {
  UIView* view = findViewWithText(text);
  return view && tap(*view);
}

bool UITestDriver::tapAtPoint(UIView& window, CGPoint point) { return tapAt(window, point); }

bool UITestDriver::tapTabBarItem(UITabBar& bar, size_t index) {
  if (index >= bar.items().size()) return false;
  const CGRect item = bar.frameForItemAtIndex(index);
  return tapAt(bar, {item.midX(), item.midY()});
}

bool UITestDriver::typeText(const std::string& text) {
  auto* responder = UIResponder::currentFirstResponder();
  // The text field is tried before the general UIKeyInput. With no first responder both casts give
  // null and the result is false.
  if (auto* field = dynamic_cast<UITextField*>(responder)) {
    field->insertText(text);
    return true;
  }
  if (auto* textInput = dynamic_cast<UIKeyInput*>(responder)) {
    textInput->insertText(text);
    return true;
  }
  return false;
}

bool UITestDriver::deleteBackward() {
  auto* responder = UIResponder::currentFirstResponder();
  if (auto* field = dynamic_cast<UITextField*>(responder)) {
    field->deleteBackward();
    return true;
  }
  if (auto* textInput = dynamic_cast<UIKeyInput*>(responder)) {
    textInput->deleteBackward();
    return true;
  }
  return false;
}

bool UITestDriver::pressReturn() {
  auto* responder = UIResponder::currentFirstResponder();
  if (auto* field = dynamic_cast<UITextField*>(responder)) {
    field->pressReturnKey();
    return true;
  }
  if (auto* textInput = dynamic_cast<UIKeyInput*>(responder)) {
    // Other inputs get return as a plain newline character, while a text field runs its delegate
    // and exit action instead.
    textInput->insertText("\n");
    return true;
  }
  return false;
}

bool UITestDriver::scroll(UIView& view, CGFloat dx, CGFloat dy) {
  for (UIView* v = &view; v; v = v->superview()) {
    if (auto* scrollView = dynamic_cast<UIScrollView*>(v)) {
      scrollView->dragBy(dx, dy);
      scrollView->layoutIfNeeded();
      return true;
    }
  }
  return false;
}

bool UITestDriver::swipe(UIView& view, UISwipeGestureRecognizerDirection direction) {
  CGPoint windowPoint;
  UIView* hit = hitAt(view, centerOf(view), windowPoint);
  if (!hit) return false;
  for (UIView* v = hit; v; v = v->superview())
    for (auto& r : v->gestureRecognizers())
      if (auto* s = dynamic_cast<UISwipeGestureRecognizer*>(r.get()); s && (s->direction() & direction) && r->accepts(hit)) {
        r->fire(UIGestureRecognizerState::ended, windowPoint);
        return true;
      }
  for (UIView* v = hit; v; v = v->superview()) {
    auto* table = dynamic_cast<UITableView*>(v);
    if (!table) continue;
    // The nearest table decides the outcome: a swipe other than left, or one that hits no row,
    // returns false and never reaches the scroll view step.
    if (direction != UISwipeGestureRecognizerDirectionLeft) return false;
    auto indexPath = table->indexPathForRowAtPoint(table->convertPoint_fromView(windowPoint, nullptr));
    return indexPath && table->showEditActionsForRowAtIndexPath(*indexPath);
  }
  for (UIView* v = hit; v; v = v->superview()) {
    auto* scrollView = dynamic_cast<UIScrollView*>(v);
    if (!scrollView) continue;
    CGSize page = scrollView->bounds().size;
    // The finger's travel, one page in its own direction: on a 320-wide scroll view a left swipe
    // drags by (-320, 0), an up swipe by minus the height.
    CGFloat dx = direction == UISwipeGestureRecognizerDirectionLeft ? -page.width
                 : direction == UISwipeGestureRecognizerDirectionRight ? page.width : 0;
    CGFloat dy = direction == UISwipeGestureRecognizerDirectionUp ? -page.height
                 : direction == UISwipeGestureRecognizerDirectionDown ? page.height : 0;
    scrollView->dragBy(dx, dy);
    return true;
  }
  return false;
}

bool UITestDriver::longPressAtPoint(UIView& view, CGPoint pointInView) {
  CGPoint windowPoint;
  UIView* hit = hitAt(view, pointInView, windowPoint);
  if (!hit) return false;
  auto recognizer = recognizerFor(hit, UIGestureKind::longPress);
  if (!recognizer) return false;
  recognizer->fire(UIGestureRecognizerState::began, windowPoint);
  recognizer->fire(UIGestureRecognizerState::ended, windowPoint);
  return true;
}

bool UITestDriver::doubleTapAtPoint(UIView& view, CGPoint pointInView) {
  CGPoint windowPoint;
  UIView* hit = hitAt(view, pointInView, windowPoint);
  if (!hit) return false;
  auto recognizer = recognizerFor(hit, UIGestureKind::tap, 2);
  // Each fallback tap hit-tests afresh, so the second lands on whatever the first one left under
  // the point; it is skipped if the first fails.
  if (!recognizer) return tapAt(view, pointInView) && tapAt(view, pointInView);
  recognizer->fire(UIGestureRecognizerState::ended, windowPoint);
  return true;
}

bool UITestDriver::touchDown(UIView& view, CGPoint pointInView) {
  CGPoint windowPoint;
  UIView* hit = hitAt(view, pointInView, windowPoint);
  if (!hit) return false;
  // Recorded before the view hears of the touch, so a handler may already call touchMove or
  // touchUp.
  finger() = FingerOnScreen{std::static_pointer_cast<UIView>(hit->shared_from_this()),
                            std::static_pointer_cast<UIView>(view.shared_from_this()), windowPoint};
  UIEvent event{{UITouch(windowPoint, windowPoint)}};
  hit->touchesBegan_withEvent(event.touches, event);
  return true;
}

bool UITestDriver::touchMove(CGPoint pointInView) {
  auto reference = finger() ? finger()->reference.lock() : nullptr;
  if (!reference) return false;
  CGPoint windowPoint = reference->convertPoint_toView(pointInView, nullptr);
  UIEvent event{{UITouch(windowPoint, finger()->windowPoint)}};
  finger()->windowPoint = windowPoint;
  // A copy, since the handler may call touchUp and clear the finger while this view is still
  // running.
  auto hit = finger()->hit;
  hit->touchesMoved_withEvent(event.touches, event);
  return true;
}

bool UITestDriver::touchUp() {
  if (!finger()) return false;
  FingerOnScreen lifted = *finger();
  // Cleared before the view is told, so a handler can put a new finger down; the copy keeps the
  // view alive until it returns.
  finger().reset();
  UIEvent event{{UITouch(lifted.windowPoint, lifted.windowPoint)}};
  lifted.hit->touchesEnded_withEvent(event.touches, event);
  return true;
}

bool UITestDriver::drawStroke(UIView& view, const std::vector<CGPoint>& pointsInView) {
  if (pointsInView.empty() || !touchDown(view, pointsInView.front())) return false;
  // A single point gives a touch with no move. Move results are ignored, and the final touchUp
  // decides the answer.
  for (size_t i = 1; i < pointsInView.size(); ++i) touchMove(pointsInView[i]);
  return touchUp();
}

bool UITestDriver::longPress(UIView& view) { return longPressAtPoint(view, centerOf(view)); }

bool UITestDriver::pinch(UIView& view, CGFloat scale) {
  CGPoint windowPoint;
  UIView* hit = hitAt(view, centerOf(view), windowPoint);
  if (!hit) return false;
  if (auto recognizer = recognizerFor(hit, UIGestureKind::pinch)) {
    // The static cast rests on kind(): a recogniser reporting pinch must be a
    // UIPinchGestureRecognizer. The same holds for pan below.
    auto* pinchRecognizer = static_cast<UIPinchGestureRecognizer*>(recognizer.get());
    pinchRecognizer->setScale(1);
    recognizer->fire(UIGestureRecognizerState::began, windowPoint);
    pinchRecognizer->setScale(scale);
    recognizer->fire(UIGestureRecognizerState::changed, windowPoint);
    recognizer->fire(UIGestureRecognizerState::ended, windowPoint);
    return true;
  }
  for (UIView* v = hit; v; v = v->superview())
    if (auto* scrollView = dynamic_cast<UIScrollView*>(v)) {
      // Scales the present zoom, so pinching by 1.5 at zoom 2 asks for 3.
      scrollView->setZoomScale(scrollView->zoomScale() * scale);
      return true;
    }
  return false;
}

bool UITestDriver::pan(UIView& view, CGFloat dx, CGFloat dy) {
  CGPoint windowPoint;
  UIView* hit = hitAt(view, centerOf(view), windowPoint);
  if (!hit) return false;
  auto recognizer = recognizerFor(hit, UIGestureKind::pan);
  // No pan recogniser: the same travel drags the nearest scroll view instead, starting from the
  // given view and not from the hit one.
  if (!recognizer) return scroll(view, dx, dy);
  auto* panRecognizer = static_cast<UIPanGestureRecognizer*>(recognizer.get());
  panRecognizer->setTranslation_inView({0, 0}, nullptr);
  recognizer->fire(UIGestureRecognizerState::began, windowPoint);
  // Translation is the total since began and the location moves with it: from (100, 200) a pan of
  // (30, -10) ends at (130, 190).
  panRecognizer->setTranslation_inView({dx, dy}, nullptr);
  recognizer->fire(UIGestureRecognizerState::changed, {windowPoint.x + dx, windowPoint.y + dy});
  recognizer->fire(UIGestureRecognizerState::ended, {windowPoint.x + dx, windowPoint.y + dy});
  return true;
}

}  // namespace oskit::ui
