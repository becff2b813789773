#pragma once

#include <cstdint>

#include "oskit/ui/UIButton.h"

// The app's side of the annotation toolbar: it lays out and animates the bar.
class TBUIAntToolbarDelegate {
 public:
  // Values of TBUIAntToolbar_ToolbarStatus.
  static constexpr uint64_t kStatusMayAnnotate = 4;
  static constexpr uint64_t kStatusMayNotAnnotate = 8;

  virtual ~TBUIAntToolbarDelegate() = default;
  virtual void TBUIAntToolbar_ItemClick(oskit::ui::UIButton& button) {}
  virtual void TBUIAntToolbar_ToolbarStatus(uint64_t status) {}
};
