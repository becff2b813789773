#pragma once
// Drives the screens as a finger and a keyboard would: finds views by text, class, tag or
// accessibility label among the visible windows (topmost first) and taps, types, scrolls, swipes,
// long-presses, pinches and pans them through hit testing, gesture recognisers and controls.
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UISwipeGestureRecognizer.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UITabBar;

class UITestDriver {
 public:
  // Searches run over the visible windows, highest level first, front views first.
  static UIView* findViewWithText(const std::string& text);
  static UIView* findViewOfClass(const std::string& className);
  static std::vector<UIView*> findViewsOfClass(const std::string& className);
  static UIView* findViewWithTag(long tag);
  static UIView* findViewWithAccessibilityLabel(const std::string& label);
  static UIView* findViewWithTextIn(UIView& root, const std::string& text);

  // False when nothing visible and interactive lies under the view's centre.
  static bool tap(UIView& view);
  static bool tapText(const std::string& text);
  static bool tapAtPoint(UIView& window, CGPoint point);
  // A tap on the middle of a tab bar's item, as a finger picks a tab.
  static bool tapTabBarItem(UITabBar& bar, size_t index);
  // Into the first responder; false when nothing has focus.
  static bool typeText(const std::string& text);
  static bool deleteBackward();
  static bool pressReturn();
  // A drag of the finger by (dx, dy) over the scroll view that holds the view.
  static bool scroll(UIView& view, CGFloat dx, CGFloat dy);
  // Swipe recognisers take it first; a table row swiped left shows its actions; a paging
  // scroll view turns one page.
  static bool swipe(UIView& view, UISwipeGestureRecognizerDirection direction);
  // Two taps in a row: a double-tap recogniser takes them, else they are two taps.
  static bool doubleTapAtPoint(UIView& view, CGPoint pointInView);
  static bool longPress(UIView& view);
  static bool longPressAtPoint(UIView& view, CGPoint pointInView);
  static bool pinch(UIView& view, CGFloat scale);
  static bool pan(UIView& view, CGFloat dx, CGFloat dy);
  // One finger: put down on the view at a point (false when nothing is hit), moved to points
  // given in the same view's coordinates, lifted. The view hit first hears the whole touch.
  static bool touchDown(UIView& view, CGPoint pointInView);
  static bool touchMove(CGPoint pointInView);
  static bool touchUp();
  // A whole stroke: down at the first point, moved through the others, up at the last.
  static bool drawStroke(UIView& view, const std::vector<CGPoint>& pointsInView);

 private:
  static bool tapAt(UIView& view, CGPoint pointInView);
};

}  // namespace oskit::ui
