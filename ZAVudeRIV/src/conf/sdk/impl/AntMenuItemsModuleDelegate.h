#pragma once

#include "oskit/ui/UIButton.h"

// Hears every tap of the annotation toolbar's buttons, after the buttons took their new state.
class AntMenuItemsModuleDelegate {
 public:
  virtual ~AntMenuItemsModuleDelegate() = default;
  virtual void AntMenuItems_Click(oskit::ui::UIButton& sender) {}
};
