#pragma once

#include <cstdint>

struct CTBUserEx;
struct VideoStreamHeader;

// Media events of the engine for the kits above it; every operation has an empty body.
class ITbConfMobileMediaEvHandler {
 public:
  virtual ~ITbConfMobileMediaEvHandler() = default;

  // An RTP audio packet arrived; the user id is 1, the mix. The data is valid only during the call.
  virtual void TbConfMobileMediaEv_OnConfAudioDataRecv(uint16_t aUid, const uint8_t* aData, uint32_t aLength) {}
  // Somebody's audio is on, or nobody's is any more; the user id is 1.
  virtual void TbConfMobileMediaEv_OnConfAudioStatusChanged(uint16_t aUid, bool aEnabled) {}
  // A frame of a subscribed video; header and payload are valid only during the call.
  virtual void TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(uint16_t aUid, uint32_t aChannel,
                                                              const VideoStreamHeader* aHeader,
                                                              const uint8_t* aPayload, uint32_t aLength) {}
  // A participant's video stream is on (1) or off (0), with the channel's display name in UTF-8.
  virtual void TbConfMobileMediaEv_OnConfVideoStreamStatus(int aOn, uint16_t aUid, int32_t aChannel,
                                                           const char* aName) {}
  // A video joined the offered videos: its device type, channel name (UTF-8), the owner's primary
  // channel and whether the owner is the media gateway.
  virtual void TbConfMobileMediaEv_OnConfUserVideoEnabled(uint16_t aUid, uint32_t aChannel, uint8_t aDevType,
                                                          const char* aName, int32_t aPrimaryChannel,
                                                          bool aIsGateway) {}
  virtual void TbConfMobileMediaEv_OnConfUserVideoDisabled(uint16_t aUid, uint32_t aChannel, uint8_t aDevType,
                                                           bool aIsGateway) {}
  virtual void TbConfMobileMediaEv_OnConfVideoScannerEnable(const CTBUserEx* aUser, uint32_t aChannel) {}
  virtual void TbConfMobileMediaEv_OnConfVideoScannerDisable(const CTBUserEx* aUser, uint32_t aChannel) {}
  // The host's peer message 50.
  virtual void TbConfMobileMediaEv_OnPeerMessage(int16_t aUid, int32_t aParam2, int32_t aParam3) {}
  // A video subscription was made, with the data exchange's result.
  virtual void TbConfMobileMediaEv_OnRecvSubVideoResult(uint16_t aUid, uint32_t aChannel, uint8_t aDevType,
                                                        int32_t aResult) {}
  // The host's polling allows or forbids sending an own video channel.
  virtual void TbConfMobileMediaEv_OnVideoSendUid(uint16_t aUid, uint32_t aChannel, bool aMaySend) {}
  virtual void TbConfMobileMediaEv_OnHostVideoPollStatus(bool aPolling) {}
  // The received videos moved to another bitrate: kbit/s, one "name:kbit/s" entry a video, panes.
  virtual void TbConfMobileMediaEv_OnCheckDownBitrate(uint32_t aKbps, const char* aSummary, uint32_t aSplitMode) {}
  // The own encoder should change its bitrate and picture size.
  virtual void TbConfMobileMediaEv_OnCheckUpBitrate(uint32_t aKbps, uint32_t aWidth, uint32_t aHeight) {}
  // The received videos lost data in too many periods.
  virtual void TbConfMobileMediaEv_OnDownStreamAlert(uint32_t aKbps, uint32_t aSplitMode) {}
};
