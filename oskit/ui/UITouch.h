#pragma once
// One finger on the screen and the event that carries the fingers of one touch phase. Positions
// are kept in window coordinates and read in any view's coordinates.
#include <vector>

#include "oskit/ui/CGGeometry.h"

namespace oskit::ui {

class UIView;

class UITouch {
 public:
  UITouch(CGPoint windowLocation, CGPoint previousWindowLocation)
      : location_(windowLocation), previous_(previousWindowLocation) {}

  CGPoint locationInView(const UIView* view) const;
  CGPoint previousLocationInView(const UIView* view) const;

 private:
  CGPoint location_;
  CGPoint previous_;
};

struct UIEvent {
  std::vector<UITouch> touches;
};

}  // namespace oskit::ui
