/*
 * Carries roster changes into one receiver, split by whom they concern. Events about the own
 * participant pass the raw new values, since the receiver holds that entry itself, and events
 * about others pass a whole entry. The two lookups let the caller read the receiver's current
 * state back. Every operation but the destructor is pure virtual, so a class that leaves one out
 * stays abstract and can't be created.
 */
#pragma once
// The roster receiver as the engine event receiver calls it: the own entry and lookups it reads
// back, and every roster event, with entries built from the engine's records. Called on the
// main thread (the conference context's heartbeat releases the events).
#include <cstdint>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

class TBUserListDelegate {
 public:
  using UserPtr = std::shared_ptr<TBUserInfo>;

  virtual ~TBUserListDelegate() = default;

  // A shared pointer, so the caller's copy keeps the entry alive even if the roster drops it
  // meanwhile.
  virtual UserPtr selfUserInfo() = 0;
  virtual UserPtr confUserInfoByUid(uint16_t aUid) = 0;

  virtual void onRecvMyWeightChanged(uint64_t aWeight) = 0;
  // Old and new status come together so the receiver can tell which part changed without keeping
  // the former value.
  virtual void onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(uint64_t aOldStatus,
                                                                                   uint64_t aNewStatus,
                                                                                   uint64_t aHandupTimestamp) = 0;
  virtual void onRecvMyPermissionChanged(uint64_t aPermission) = 0;
  virtual void onRecvMyNickNameChanged_SortName(const std::string& aName, const std::string& aSortName) = 0;
  // Device type and channel together tell which of the own video sources changed.
  virtual void onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel,
                                                                               uint64_t aOldStatus,
                                                                               uint64_t aNewStatus) = 0;
  virtual void onMyMicDeviceInsert() = 0;
  virtual void onMyMicDeviceRemove() = 0;
  virtual void onMySpeakerDeviceInsert() = 0;
  virtual void onMySpeakerDeviceRemove() = 0;
  virtual void onMyVideoDeviceInsertDeviceType_Channel(uint8_t aDevType, int64_t aChannel) = 0;
  virtual void onMyVideoDeviceRemoveDeviceType_Channel(uint8_t aDevType, int64_t aChannel) = 0;
  // Neither this nor the presenter event names a uid, so the receiver has to learn the new holder
  // from elsewhere.
  virtual void onRecvModifyHost() = 0;
  virtual void onRecvModifyPresenter() = 0;

  virtual void onRecvUserJoin(const UserPtr& aUser) = 0;
  virtual void onRecvUserLeft(const UserPtr& aUser) = 0;
  virtual void onRecvSelfLeft(const UserPtr& aUser) = 0;
  // The flag sets this apart from the plain leave event, which has the same entry but no such
  // detail.
  virtual void onRecvUserLeft_WithRemove(const UserPtr& aUser, bool aRemove) = 0;
  virtual void onRecvUserWeightChanged(const UserPtr& aUser) = 0;
  // Just the old status is passed, as a value of its own beside the entry.
  virtual void onRecvUserStatusChanged_WithOldStatus(const UserPtr& aUser, uint64_t aOldStatus) = 0;
  virtual void onRecvUserPermissionChanged(const UserPtr& aUser) = 0;
  virtual void onRecvUserNickNameChanged(const UserPtr& aUser) = 0;
  virtual void onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(const UserPtr& aUser, uint8_t aDevType,
                                                                              int64_t aChannel, uint64_t aOldStatus,
                                                                              uint64_t aNewStatus) = 0;
  virtual void onUserAudioDeviceInsert(const UserPtr& aUser) = 0;
  virtual void onUserAudioDeviceRemove(const UserPtr& aUser) = 0;
  virtual void onUserVideoDeviceInsert_DeviceType_Channel(const UserPtr& aUser, uint8_t aDevType,
                                                         int64_t aChannel) = 0;
  virtual void onUserVideoDeviceRemove_DeviceType_Channel(const UserPtr& aUser, uint8_t aDevType,
                                                         int64_t aChannel) = 0;
};
