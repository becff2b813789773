#pragma once
// The settings kit: owns the settings list and the settings module behind it, and passes the
// camera state and the chosen quality between the module and the conference module kit.
#include <memory>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfSetModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBConfSetModuleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfSetVideoQualityDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfSetModuleKit.h"

class ConferenceContext;
class ConfSetTableView;

class TBUIConfSetModuleKitImpl : public TBUIConfSetModuleKit,
                                 public TBConfSetModuleDelegate,
                                 public std::enable_shared_from_this<TBUIConfSetModuleKitImpl> {
 public:
  // The context is not kept alive by the kit and must outlive it.
  static std::shared_ptr<TBUIConfSetModuleKitImpl> initWithConfModule(ConferenceContext* confModule);
  explicit TBUIConfSetModuleKitImpl(ConferenceContext* confModule);
  ~TBUIConfSetModuleKitImpl() override;

  // A view that already holds the list leaves it in place.
  void setConfSetViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent) override;
  std::shared_ptr<oskit::ui::UIView> confSetView() const override;
  void unInitMoudle();

  bool TBConfSetModuleDelegate_isCaptureRunning() override;
  void TBConfSetModuleDelegate_setVideoQuality(unsigned quality) override;

  std::shared_ptr<TBConfSetVideoQualityDelegate> videoQualityDelegate() const { return videoQualityDelegate_.lock(); }
  void setVideoQualityDelegate(std::weak_ptr<TBConfSetVideoQualityDelegate> delegate) {
    videoQualityDelegate_ = std::move(delegate);
  }
  const std::shared_ptr<ConfSetModule>& confSetModule() const { return confSetModule_; }

 private:
  std::shared_ptr<ConfSetTableView> confSetTableView_;
  std::shared_ptr<ConfSetModule> confSetModule_;
  std::weak_ptr<TBConfSetVideoQualityDelegate> videoQualityDelegate_;
};
