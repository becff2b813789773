/*
 * Defines the base through which video events reach a receiver. Meeting and roster changes, camera
 * state, stream and bitrate notices, annotation playback and the received frames each arrive as a
 * separate virtual call. Every handler has a default that does nothing or answers 0 or false, so a
 * subclass overrides just the events it needs. The class keeps no state, so a receiver that must
 * relate one event to another has to remember the uid and channel itself.
 */
#pragma once
// The SDK core's video events for the video kit, on the thread the SDK core receives them on.
#include <cstdint>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"

// A forward declaration is enough because the header is passed on by reference; an override that
// reads its fields must include VideoStreamHeader.h.
struct VideoStreamHeader;

// Mark overrides with override: a handler whose parameters differ slightly would otherwise be a
// new function, and the empty default here would run without any error.
class TBAVDelegate {
 public:
  virtual ~TBAVDelegate() = default;

  virtual void TbConfSink_OnMeetingJoined_DisplayName(uint16_t aOwnUid, const std::string& aName) {}
  virtual void TbConfSink_OnMeetingLeft() {}
  // The user arrives as a reference to a shared pointer; copy the pointer itself to keep the
  // record alive after the call.
  virtual int TbConfSink_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& aUser, const std::string& aName) {
    return 0;
  }
  virtual int TbConfSink_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>& aUser, const std::string& aName) {
    return 0;
  }
  virtual void OnMyVideoEnabled_WithChanel(uint8_t aDevType, int64_t aChannel) {}
  virtual void OnMyVideoDisabled_WithChanel(uint8_t aDevType, int64_t aChannel) {}
  virtual void OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                                      int64_t aChannel) {}
  virtual void OnUserVideoDisabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                                       int64_t aChannel) {}
  // The old status comes before the new one, while the sync info event below passes the new value
  // first. Both arguments have the same type, so a swapped pair still compiles.
  virtual void OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel, uint64_t aOld,
                                                                 uint64_t aNew) {}
  // aAnnotating: the application share is being annotated.
  virtual void TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(const TBSYNCINFO& aNew, const TBSYNCINFO& aOld,
                                                                 bool aAnnotating) {}
  virtual int TbConfSink_OnMyVideoReqRejectByHost_WithChanel_WithMaxChanel(int64_t aChannel, uint64_t aMaxChannels) {
    return 0;
  }
  virtual void onUserVideoNameChanged_ChannelID(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) {}

  // The result is signed, unlike the bitrate and status values, so keep it in a signed type.
  virtual void TbConfMobileMediaEv_OnRecvSubVideoResult_ChannelID_DevType_Result(uint16_t aUid, int64_t aChannel,
                                                                                 uint8_t aDevType, int32_t aResult) {}
  virtual void TbConfMobileMediaEv_OnVideoSendUid_ChannelID_SendData(uint16_t aUid, int64_t aChannel, bool aSend) {}
  virtual void TbConfMobileMediaEv_OnHostVideoPollStatus(bool aPolling) {}
  virtual void TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(uint64_t aKbps,
                                                                                         const std::string& aChange,
                                                                                         uint64_t aScreenMode) {}
  virtual void TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(uint64_t aKbps, uint64_t aWidth,
                                                                              uint64_t aHeight) {}
  virtual void TbConfMobileMediaEv_OnDownStreamAlertWithStream_WithScreenMode(uint64_t aStream,
                                                                              uint64_t aScreenMode) {}
  virtual void TbAntSink_OnAsAntStartPlayVideo() {}
  virtual void TbAntSink_OnAsAntStopPlayVideo() {}
  virtual void TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(uint16_t aUid, int64_t aChannel) {}
  virtual void TbAntSink_OnScanerVideoStopPlayVideo_ChannelID(uint16_t aUid, int64_t aChannel) {}
  // One received frame: a participant's camera (1), the application share (2) or the scanner (3).
  virtual bool TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
      uint64_t aUid, int64_t aChannel, uint64_t aMediaDataType, const uint8_t* aData, uint32_t aLength,
      const VideoStreamHeader& aHeader) {
    // A receiver that doesn't override this answers false for each frame. The uid is 64 bits wide
    // here but 16 in the other events: narrowing it to uint16_t would turn 65537 into 1.
    return false;
  }
};
