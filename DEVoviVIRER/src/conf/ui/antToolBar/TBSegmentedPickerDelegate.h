#pragma once
#include <cstddef>

namespace oskit::ui {
class CGContext;
}
class TBSegmentedPicker;

// Draws the picker's cells and hears which one was picked.
class TBSegmentedPickerDelegate {
 public:
  virtual ~TBSegmentedPickerDelegate() = default;
  virtual void picker_drawInContext_atIndex(TBSegmentedPicker& picker, oskit::ui::CGContext& context, size_t index) = 0;
  virtual void picker_pickedIndex(TBSegmentedPicker& picker, size_t index) = 0;
};
