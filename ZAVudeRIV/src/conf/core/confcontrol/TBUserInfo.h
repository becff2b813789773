#pragma once
// A participant as the SDK core hands it to the kits with every user event: built from the
// engine's roster record, so that the kits and screens keep no pointer into the roster. The
// queries give the status, permission and operation bits their meaning. An empty text stands
// for a text the record does not have.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/video/module/RosterVideoInfo.h"
#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"

struct TBUserInfo {
  // status
  static constexpr uint64_t kStatusHandup = 0x4, kStatusHasAudio = 0x10, kStatusAudioReq = 0x80,
                            kStatusAudioEnabled = 0x100, kStatusBystander = 0x4000, kStatusAssistant = 0x8000,
                            kStatusVoipAudio = 0x10000, kStatusPstnAudio = 0x20000, kStatusMcuSubscribed = 0x40000,
                            kStatusHasSpeaker = 0x80000;
  // The user-level video bits, the same values as a channel's.
  static constexpr uint64_t kStatusVideoBits = 0x20 | 0x200 | 0x400;
  // permission
  static constexpr uint64_t kPermissionAudio = 0x1, kPermissionVideo = 0x2, kPermissionAnnotation = 0x4,
                            kPermissionFileTransfer = 0x20;
  // dwOperated
  static constexpr uint64_t kOperatedTalking = 0x1, kOperatedRefuseAudioData = 0x2, kOperatedAudioReqAccepted = 0x8,
                            kOperatedVideoReqAccepted = 0x10, kOperatedBystanderUpgradeAccepted = 0x80;
  // wClientType
  static constexpr uint16_t kClientWindows = 1, kClientMobile = 4, kClientPstn = 5;

  uint16_t uid = 0;
  uint64_t status = 0;
  uint64_t weight = 0;
  uint64_t permission = 0;
  std::string name;  // UTF-8
  uint16_t wClientType = 0;
  std::string szPstnBindKey;
  std::string szPhoneNum;
  std::string szSeqID;
  uint64_t dwOperated = 0;
  uint64_t dwVoiceLast = 0;
  uint64_t dwHandupTimestamp = 0;
  std::string szSortName;
  int64_t nPrimaryChannelId = -1;
  int64_t nRegId = 0;
  std::string szRegUsername;
  uint8_t nSex = 0;
  uint8_t nLevel = 0;
  uint8_t byteInviteFlag = 0;
  std::string headPortrait;
  std::vector<RosterVideoInfo> arrVideoInfo;

  static std::shared_ptr<TBUserInfo> initWithUid_WithStatus_WithWeight_WithPermission_WithName_WithClientType_WithSeqID(
      uint16_t aUid, uint64_t aStatus, uint64_t aWeight, uint64_t aPermission, std::string aName, uint16_t aClientType,
      std::string aSeqID);
  // The kits' copy of an engine record, channels and sort key included.
  static std::shared_ptr<TBUserInfo> fromUser(const CTBUserEx& aUser);

  bool IsHandup() const { return status & kStatusHandup; }
  bool HasAudio() const { return status & kStatusHasAudio; }
  bool IsAudioReq() const { return status & kStatusAudioReq; }
  bool IsAudioEnabled() const { return status & kStatusAudioEnabled; }
  bool IsBystander() const { return status & kStatusBystander; }
  bool IsAssistant() const { return status & kStatusAssistant; }
  bool IsUseVoipAudioMode() const { return status & kStatusVoipAudio; }
  bool IsUsePstnAudioMode() const { return status & kStatusPstnAudio; }
  bool IsUseUnkownAudioMode() const { return !(status & (kStatusVoipAudio | kStatusPstnAudio)); }
  bool HasSpeaker() const { return status & kStatusHasSpeaker; }

  bool HasPermissionSendAudio() const { return permission & kPermissionAudio; }
  bool HasPermissionSendVideo() const { return permission & kPermissionVideo; }
  bool HasPermissionAnnotation() const { return permission & kPermissionAnnotation; }
  bool HasPermissionFileTransfer() const { return permission & kPermissionFileTransfer; }

  bool IsTalking() const { return dwOperated & kOperatedTalking; }
  bool IsAcceptAudioData() const { return !(dwOperated & kOperatedRefuseAudioData); }
  bool IsAudioReqAcceptByHost() const { return dwOperated & kOperatedAudioReqAccepted; }
  bool IsVideoReqAcceptByHost() const { return dwOperated & kOperatedVideoReqAccepted; }
  bool IsBystanderUpgradeAcceptByHost() const { return dwOperated & kOperatedBystanderUpgradeAccepted; }

  bool IsWindowsClient() const { return wClientType == kClientWindows; }
  bool IsPstnUser() const { return wClientType == kClientPstn; }
  bool IsMobileClient() const { return wClientType == 3 || wClientType == 4 || wClientType == 8; }
  bool IsHardwareConfClient() const { return wClientType == 6 || wClientType == 7 || wClientType == 8; }
  bool IsClientTypeUseIM() const { return wClientType == 1 || wClientType == 9; }

  // Each: field := added bits OR (field AND NOT removed bits).
  void ModifyStatusRemove_Add(uint64_t aRemove, uint64_t aAdd) { status = aAdd | (status & ~aRemove); }
  void ModifyPermissionRemove_Add(uint64_t aRemove, uint64_t aAdd) { permission = aAdd | (permission & ~aRemove); }
  void ModifyOperatedRemove_Add(uint64_t aRemove, uint64_t aAdd) { dwOperated = aAdd | (dwOperated & ~aRemove); }

  // Channels. Only USB cameras and capture cards count as cameras.
  size_t VideoCount() const { return arrVideoInfo.size(); }
  size_t VideoHasDevCount() const;
  bool HasVideoTotal() const { return VideoHasDevCount() > 0; }
  uint16_t TotalVideoEnabledCount() const;
  uint16_t TotalVideoReqCount() const;
  uint16_t TotalVideoAcceptCount() const;
  int64_t VideoChannelIDByIdx(size_t aIndex) const;
  const RosterVideoInfo* VideoInfoByIdx(size_t aIndex) const;
  const RosterVideoInfo* VideoInfoByChannelId(int64_t aChannel) const;
  RosterVideoInfo* VideoInfoByChannelId(int64_t aChannel);
  // Empty when there is no such channel.
  std::string VideoName(int64_t aChannel) const;
  bool HasVideo(int64_t aChannel) const;
  bool HasHostSubscribeVideo(int64_t aChannel) const;
  bool HasEnalbedVideoHostSubscribe() const;
  bool HasVideoSubscibeByMcu() const;
  bool IsVideoReq_USB() const;
  bool IsVideoEnabled_USB() const;
  bool IsVideoReq(int64_t aChannel) const;
  bool IsVideoEnabled(int64_t aChannel) const;
  bool IsAcceptVideoData(int64_t aChannel) const;
  bool IsVideoOnlyForMcu(int64_t aChannel) const;

  // Adds the channel or replaces the status and name of the one with that id; the user's MCU
  // subscription bit passes to the channel. Returns the number of channels.
  size_t AddVideoDeviceType_Channel_Status_Name(uint8_t aDevType, int64_t aChannel, uint64_t aStatus,
                                                const std::string& aName);
  // True when the channel exists and its status changed.
  bool ModifyVideoStatus_Remove_Add(int64_t aChannel, uint64_t aRemove, uint64_t aAdd);
  void ModifyVideoStatusRemove_Add(uint64_t aRemove, uint64_t aAdd);
  // True when the channel exists.
  bool ModifyVideoOperated_Remove_Add(int64_t aChannel, uint64_t aRemove, uint64_t aAdd);
  // Returns the number of channels left.
  size_t RemoveVideo(int64_t aChannel);
};
