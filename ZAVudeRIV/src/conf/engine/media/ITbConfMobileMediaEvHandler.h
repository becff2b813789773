#pragma once

#include <cstdint>

struct CTBUserEx;

// Media events of the engine for the kits above it; every operation has an empty body.
class ITbConfMobileMediaEvHandler {
 public:
  virtual ~ITbConfMobileMediaEvHandler() = default;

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
