#pragma once
// The conference toolbar kit: hands out the toolbar's buttons and keeps them in step with the
// local user's status, permissions, camera and role, and with the shared documents.
#include <cstdint>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfToolbarModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/impl/ConfMenuItemsModule.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitDelegate.h"

class ConferenceContext;

class TBUIConfToolbarModuleKitImpl : public TBUIConfToolbarModuleKit, public TBUIAntModuleKitDelegate {
 public:
  // The context is not kept alive by the kit and must outlive it.
  static std::shared_ptr<TBUIConfToolbarModuleKitImpl> initWithConfModule(ConferenceContext* confModule);
  explicit TBUIConfToolbarModuleKitImpl(ConferenceContext* confModule);

  std::vector<std::shared_ptr<oskit::ui::UIButton>> createItems(int64_t unused) override;
  bool destroyItems() override;

  // The events the conference module kit forwards; the answers are the kit's own.
  bool TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(uint32_t oldStatus, uint32_t newStatus);
  bool TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(uint32_t oldPermission, uint32_t newPermission);
  bool TbConfSink_OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t devType, int32_t channel,
                                                                    uint32_t oldStatus, uint32_t newStatus);
  bool TbConfSink_OnRecvModifyHostWithOldUid_NewUid(TBUserID oldUid, TBUserID newUid);
  bool TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(TBUserID oldUid, TBUserID newUid,
                                                                          int32_t primaryChannelId);
  void TBUIAntModuleKitDelegate_DocChanges() override;

  const std::shared_ptr<ConfMenuItemsModule>& confMenuContext() const { return confMenuContext_; }

 private:
  std::shared_ptr<ConfMenuItemsModule> confMenuContext_;
};
