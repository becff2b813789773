#pragma once
// The drawing properties of a view's layer that screens set: rounded corners, border, clipping
// and shadow.
#include <optional>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIColor.h"

namespace oskit::ui {

struct CALayer {
  CGFloat cornerRadius = 0;
  CGFloat borderWidth = 0;
  UIColor borderColor = UIColor::blackColor();
  bool masksToBounds = false;
  std::optional<UIColor> shadowColor;
  float shadowOpacity = 0;
  CGSize shadowOffset{0, -3};
  CGFloat shadowRadius = 3;
};

}  // namespace oskit::ui
