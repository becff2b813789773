#pragma once
// The whiteboard kit: where the annotation view hangs while a whiteboard is shown, and new pages.
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/UIView.h"

class TBUIAntModuleKitImpl;

class TBUIWBModuleKitImpl {
 public:
  // The module kit owns this kit and outlives it.
  explicit TBUIWBModuleKitImpl(TBUIAntModuleKitImpl* antModuleKit) : antModuleKit_(antModuleKit) {}

  // Moves the one annotation view of the meeting under the parent.
  void setWhiteBoardViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent);
  std::shared_ptr<oskit::ui::UIView> whiteBoardView() const;

  int64_t addNewWhiteBoardPage();

 private:
  TBUIAntModuleKitImpl* antModuleKit_;
};
