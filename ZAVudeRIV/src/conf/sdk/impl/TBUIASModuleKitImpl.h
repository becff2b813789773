#pragma once
// The application-share kit: where the annotation view hangs while an application is shared, and the presenter hiding
// part of it.
#include <cstdint>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntDelegate.h"
#include "oskit/ui/UIView.h"

class TBUIAntModuleKitImpl;

class TBUIASModuleKitImpl {
 public:
  // The module kit owns this kit and outlives it.
  explicit TBUIASModuleKitImpl(TBUIAntModuleKitImpl* antModuleKit) : antModuleKit_(antModuleKit) {}

  // Moves the one annotation view of the meeting under the parent.
  void setAppShareViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent);
  std::shared_ptr<oskit::ui::UIView> appShareView() const;

  std::shared_ptr<TBUIAntDelegate> antDelegate() const { return antDelegate_.lock(); }
  void setAntDelegate(std::weak_ptr<TBUIAntDelegate> delegate) { antDelegate_ = std::move(delegate); }
  void TBUIAS_OnAsAntASContentPartialHiding();

 private:
  TBUIAntModuleKitImpl* antModuleKit_;
  std::weak_ptr<TBUIAntDelegate> antDelegate_;
};
