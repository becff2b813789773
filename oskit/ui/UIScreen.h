#pragma once
// The device screen: bounds in points and scale. Tests set the phone size they need.
#include "oskit/ui/CGGeometry.h"

namespace oskit::ui {

class UIScreen {
 public:
  static UIScreen& mainScreen();

  CGRect bounds() const { return bounds_; }
  double scale() const { return scale_; }
  void setBounds(CGRect bounds) { bounds_ = bounds; }
  void setScale(double scale) { scale_ = scale > 0 ? scale : 1; }
  // The phones the screens are laid out for, in points.
  void setSize(CGSize size, double scale) {
    bounds_ = {{0, 0}, size};
    setScale(scale);
  }

 private:
  CGRect bounds_{{0, 0}, {375, 667}};
  double scale_ = 2;
};

}  // namespace oskit::ui
