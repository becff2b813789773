/*
 * Converts a touch's points with a null source view, meaning root coordinates; without a target
 * view they return unchanged.
 */
#include "oskit/ui/UITouch.h"

#include "oskit/ui/UIView.h"

namespace oskit::ui {

CGPoint UITouch::locationInView(const UIView* view) const {
  return view ? view->convertPoint_fromView(location_, nullptr) : location_;
}

CGPoint UITouch::previousLocationInView(const UIView* view) const {
  return view ? view->convertPoint_fromView(previous_, nullptr) : previous_;
}

}  // namespace oskit::ui
