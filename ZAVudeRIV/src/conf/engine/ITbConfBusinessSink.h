/*
 * Carries the conference engine's events up to the receiver that ITbConfBusiness::SetSink takes.
 * Events about the local user come without a participant, while those about another user pass the
 * CTBUserEx concerned, often with a channel id to look up in it. Changes mostly arrive as an old
 * value, with the new one beside it or in the participant. Control flows one way, except for the
 * two callbacks that return a bool to the engine.
 */
#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"
#include "ZAVudeRIV/src/conf/engine/TBPrimaryVideoInfo.h"
#include "platform/sdemp/sdemp.h"

// What the conference engine reports to the layer above, in the order of the interface. Every
// callback has an empty body, so a receiver overrides only what it handles.
class ITbConfBusinessSink {
 public:
  // Virtual, so that a receiver deleted through this interface runs its own destructor.
  virtual ~ITbConfBusinessSink() = default;

  virtual void TbConfSink_OnMeetingJoined(uint32_t aResult, bool aRejoinPossible) {}
  // The result goes back to the caller; a receiver that does not override this answers true.
  virtual bool TbConfSink_OnMeetingLeft(uint32_t aReason, bool aRejoinPossible) { return true; }
  virtual void TbConfSink_OnUserJoined(CTBUserEx* aUser) {}
  virtual void TbConfSink_OnUserInfoComplete(CTBUserEx* aUser) {}
  virtual void TbConfSink_OnUserLeft(CTBUserEx* aUser, bool aConfClosed) {}
  virtual void TbConfSink_OnMyKickoutByHost() {}
  virtual void TbConfSink_OnMyPrimaryChannelChanged(int32_t aChannel) {}
  virtual void TbConfSink_OnMyAudioReqRejectByHost(uint32_t aMaxAudio) {}
  // The channel id is needed beside the device type because a participant can hold several
  // channels of one type.
  virtual void TbConfSink_OnMyVideoReqRejectByHost(uint8_t aDevType, int32_t aChannel, uint32_t aMaxVideo) {}
  virtual void OnMyAudioEnabled() {}
  virtual void OnMyAudioDisabled() {}
  virtual void OnMyVideoEnabled(uint8_t aDevType, int32_t aChannel) {}
  virtual void OnMyVideoDisabled(uint8_t aDevType, int32_t aChannel) {}
  virtual void OnMyMicDeviceInsert() {}
  virtual void OnMyMicDeviceRemove() {}
  virtual void OnMySpeakerDeviceInsert() {}
  virtual void OnMySpeakerDeviceRemove() {}
  virtual void OnMyVideoDeviceInsert(uint8_t aDevType, int32_t aChannel) {}
  virtual void OnMyVideoDeviceRemove(uint8_t aDevType, int32_t aChannel) {}
  virtual void OnMyWeightChanged(uint8_t aWeight) {}
  // Both values are full bit sets, so the changed bits are aOld ^ aNew: from 0x5 to 0x4 gives 0x1,
  // and as aNew lacks that bit it was cleared.
  virtual void TbConfSink_OnMyStatusChanged(uint32_t aOld, uint32_t aNew) {}
  virtual void TbConfSink_OnMyPermissionChanged(uint32_t aOld, uint32_t aNew) {}
  // This is the status of one channel, apart from the participant's own status word above; a
  // receiver that keeps state must key it by aChannel.
  virtual void OnMyVideoStatusChanged(uint8_t aDevType, int32_t aChannel, uint32_t aOld, uint32_t aNew) {}
  virtual void TbConfSink_OnMyNickNameChanged(const char* aName) {}
  virtual void TbConfSink_OnMyVideoHostSubscribed(int32_t aChannel) {}
  virtual void TbConfSink_OnMyVideoHostUnsubscribed(int32_t aChannel) {}
  virtual void TbConfSink_OnRecvPeerNotify() {}
  // Only the old weight is an argument; the one to compare it with is aUser->weight. The status,
  // permission and client type callbacks below follow the same pattern.
  virtual void TbConfSink_OnUserWeightChanged(CTBUserEx* aUser, uint8_t aOldWeight) {}
  virtual void TbConfSink_OnUserStatusChanged(CTBUserEx* aUser, uint32_t aOldStatus) {}
  virtual void TbConfSink_OnUserPermissionChanged(CTBUserEx* aUser, uint32_t aOldPermission) {}
  virtual void TbConfSink_OnUserNickNameChanged(CTBUserEx* aUser) {}
  virtual void TbConfSink_OnUserClientTypeChanged(CTBUserEx* aUser, uint16_t aOldType) {}
  // The name itself is not passed: aUser->FindChannel(aChannel) leads to the record that holds it,
  // and gives null when the participant has no such channel.
  virtual void TbConfSink_OnUserVideoNameChanged(CTBUserEx* aUser, int32_t aChannel) {}
  // Unlike the participant's status change, this one passes both values, so the receiver need not
  // search the channel list to see what changed.
  virtual void TbConfSink_OnUserVideoStatusChanged(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel,
                                                   uint32_t aOld, uint32_t aNew) {}
  // Two records of a participant come here, and nPrimaryChannelId can be compared between them;
  // aReceived is const and is only to be read.
  virtual void TbConfSink_OnUserPrimaryChannelChanged(CTBUserEx* aUser, const CTBUserEx* aReceived) {}
  virtual void TbConfSink_OnUserAudioReqRejected(CTBUserEx* aUser, uint32_t aMaxAudio) {}
  virtual void TbConfSink_OnUserVideoReqRejected(CTBUserEx* aUser, int32_t aChannel, uint32_t aMaxVideo) {}
  virtual void OnUserAudioEnabled(CTBUserEx* aUser) {}
  // The flag lets a receiver treat audio that ended with the participant's leaving apart from
  // audio merely switched off.
  virtual void OnUserAudioDisabled(CTBUserEx* aUser, bool aLeft) {}
  virtual void OnUserVideoEnabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {}
  virtual void OnUserVideoDisabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel, bool aLeft) {}
  virtual void TbConfSink_OnUserAudioDeviceInsert(CTBUserEx* aUser) {}
  virtual void TbConfSink_OnUserAudioDeviceRemove(CTBUserEx* aUser) {}
  virtual void TbConfSink_OnUserVideoDeviceInsert(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {}
  virtual void TbConfSink_OnUserVideoDeviceRemove(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {}
  virtual void TbConfSink_OnRemoteVideoAccepted(CTBUserEx* aUser, int32_t aChannel) {}
  virtual void TbConfSink_OnRemoteVideoRejected(CTBUserEx* aUser, int32_t aChannel) {}
  virtual void TbConfSink_OnRemoteAudioAccepted(CTBUserEx* aUser) {}
  virtual void TbConfSink_OnRemoteAudioRejected(CTBUserEx* aUser) {}
  virtual void TbConfSink_OnUserVideoHostSubscribed(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {}
  virtual void TbConfSink_OnUserVideoHostUnsubscribed(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {}
  // Both ends of the binding are passed, so a receiver need not follow pBindUser, which is null
  // for a participant without a bound telephone.
  virtual void TbConfSink_OnPstnBindChanged(CTBUserEx* aComputerUser, CTBUserEx* aPstnUser, bool aBound) {}
  // Role changes have a Changing and a RecvModify callback with the same arguments; a receiver
  // that overrides both must not count one change twice.
  virtual void TbConfSink_OnHostChanging(TBUserID aOld, TBUserID aNew) {}
  virtual void TbConfSink_OnPresenterChanging(TBUserID aOld, TBUserID aNew) {}
  virtual void TbConfSink_OnRecvModifyHost(TBUserID aOld, TBUserID aNew) {}
  virtual void TbConfSink_OnRecvModifyPresenter(TBUserID aOld, TBUserID aNew) {}
  virtual void TbConfSink_OnRecvModifyASSponsor(TBUserID aOld, TBUserID aNew) {}
  virtual void TbConfSink_OnRecvModifyGlobalPermission(uint32_t aOld, uint32_t aNew) {}
  virtual void TbConfSink_OnRecvModifyGlobalRoleWeight() {}
  virtual void OnRecvModifyGlobalControl(uint32_t aOld, uint32_t aNew) {}
  // TBPrimaryVideoInfo compares by value, so *aOld == *aNew tells whether a field differs, while
  // comparing the pointers tells nothing about the contents.
  virtual void TbConfSink_OnRecvModifyPrimaryVideo(const TBPrimaryVideoInfo* aOld, const TBPrimaryVideoInfo* aNew) {}
  virtual void TbConfSink_OnHostVideoSubscribeOn(int aOn, int aReserved, uint8_t aAction) {}
  virtual void TbConfSink_OnHostVideoSubscribeOff(int aOn, int aReserved, uint8_t aAction) {}
  virtual void OnRecvConfSynchrChanged() {}
  virtual void OnMyFollowStatusChanged(bool aOld, bool aNew) {}
  // aInfo is not const here, unlike in the next callback, so what a receiver writes through it
  // reaches the caller's object.
  virtual void TbConfSink_OnSynchrChanged(TBSYNCINFO* aInfo, int aKind, int aReserved) {}
  virtual void TbConfSink_OnSyncInfoChanged(const TBSYNCINFO* aInfo) {}
  // No length comes with the bytes, so the receiver has to know their size from the layout it
  // expects.
  virtual void TbConfSink_OnVideoSynchrChanged(const uint8_t* aSyncData) {}
  // This is a question to the receiver rather than an event: without an override the answer is
  // yes.
  virtual bool TbConfSink_IsUseVoip() { return true; }
  virtual void TbConfSink_OnRecvResourceUpdate(const sdemp_update_record* aItem) {}
  // The data is bounded by aLength, at most 65535 bytes, and must not be read as zero-terminated
  // text.
  virtual void TbConfSink_OnRecvChatData(const unsigned char* aData, uint16_t aLength) {}
  // The message has two payloads: aText has no length and so relies on its terminating zero, while
  // aData is measured by aDataLength and may hold zeros.
  virtual void TbConfSink_OnMeetingMsgFromPeer(int32_t aMsg, TBUserID aTarget, TBUserID aSender, const char* aText,
                                               int32_t aParam1, int32_t aParam2, int32_t aParam3, uint32_t aDataLength,
                                               const unsigned char* aData) {}
  virtual void TbConfSink_OnRecvDBQueryResult(uint32_t aResult, const char* aText) {}
  virtual void TbConfSink_OnMeetingTimeRemain(uint32_t aRemain) {}
};
