#pragma once
// The video-scanner kit: where the annotation view hangs while a participant's scanner is shown.
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/UIView.h"

class TBUIAntModuleKitImpl;

class TBUIVideoScanerKitImpl {
 public:
  // The module kit owns this kit and outlives it.
  explicit TBUIVideoScanerKitImpl(TBUIAntModuleKitImpl* antModuleKit) : antModuleKit_(antModuleKit) {}

  // Moves the one annotation view of the meeting under the parent.
  void setVideoScanerViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent);
  std::shared_ptr<oskit::ui::UIView> videoScanerView() const;

 private:
  TBUIAntModuleKitImpl* antModuleKit_;
};
