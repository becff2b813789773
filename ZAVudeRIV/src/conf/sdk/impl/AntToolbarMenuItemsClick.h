#pragma once

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIColor.h"

// Receives the annotation toolbar's taps and pen choices (the annotation module kit).
class AntToolbarMenuItemsClick {
 public:
  virtual ~AntToolbarMenuItemsClick() = default;
  virtual void AntToolbarClick_MenuItemsClick(oskit::ui::UIButton& button) {}
  virtual void AntToolbarClick_PenSetColor_Width(const oskit::ui::UIColor& color, double width) {}
};
