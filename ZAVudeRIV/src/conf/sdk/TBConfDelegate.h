#pragma once
// The engine's conference events as the sink hands them to the conference module kit, on the
// thread the engine reports them on (the heartbeat's, for all but the media ones). Every member
// has an empty body: a receiver overrides what it answers to.
#include <cstdint>
#include <memory>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"

class TBConfDelegate {
 public:
  virtual ~TBConfDelegate() = default;

  virtual void TbConfSink_OnMeetingJoined_WithRejoin(uint32_t aResult, bool aRejoin) {}
  virtual bool TbConfSink_OnMeetingLeft_WithRejoin(uint32_t aReason, bool aRejoin) { return true; }
  virtual void TbConfSink_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) {}
  virtual void TbConfSink_OnUserLeft_WithCloseConf(const std::shared_ptr<TBUserInfo>& aUser, bool aCloseConf) {}
  virtual void OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) {}
  virtual void TbConfSink_OnMyKickoutByHost() {}

  virtual void OnMyAudioEnabled() {}
  virtual void OnMyAudioDisabled() {}
  virtual void OnMyVideoEnabled_WithChanel(uint8_t aDevType, int64_t aChannel) {}
  virtual void OnMyVideoDisabled_WithChanel(uint8_t aDevType, int64_t aChannel) {}
  virtual void TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(uint64_t aOld, uint64_t aNew) {}
  virtual void TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(uint64_t aOld, uint64_t aNew) {}
  virtual void OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel, uint64_t aOld,
                                                                 uint64_t aNew) {}

  virtual void OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                                      int64_t aChannel) {}
  virtual void OnUserVideoDisabled_DevType_WithChannel_Left(const std::shared_ptr<TBUserInfo>& aUser,
                                                            uint8_t aDevType, int64_t aChannel, bool aLeft) {}
  // The engine's own record, not converted: the receiver must not keep it.
  virtual void OnUserAudioEnabled(const CTBUserEx* aUser) {}
  virtual void OnUserAudioDisabled_WithLeaveConf(const CTBUserEx* aUser, bool aLeaveConf) {}

  virtual void TbConfSink_OnRecvModifyHostWithOldUid_NewUid(uint16_t aOld, uint16_t aNew) {}
  // aPrimaryChannel is -1 when the roster does not know the new presenter.
  virtual void TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(uint16_t aOld, uint16_t aNew,
                                                                                 int64_t aPrimaryChannel) {}
  virtual void OnRecvModifyGlobalControlWithOld_WithNew(uint64_t aOld, uint64_t aNew) {}
  virtual void OnRecvConfSynchrChanged() {}
  virtual void TbConfSink_OnSyncInfoChanged_OldSyncInfo(const TBSYNCINFO& aNew, const TBSYNCINFO& aOld) {}
};
