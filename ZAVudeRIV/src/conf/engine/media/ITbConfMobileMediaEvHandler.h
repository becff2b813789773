#pragma once

#include <cstdint>

// Media events of the engine for the kits above it; every operation has an empty body.
class ITbConfMobileMediaEvHandler {
 public:
  virtual ~ITbConfMobileMediaEvHandler() = default;

  // A participant's video stream is on (1) or off (0), with the channel's display name in UTF-8.
  virtual void TbConfMobileMediaEv_OnConfVideoStreamStatus(int aOn, uint16_t aUid, int32_t aChannel,
                                                           const char* aName) {}
  // The host's peer message 50.
  virtual void TbConfMobileMediaEv_OnPeerMessage(int16_t aUid, int32_t aParam2, int32_t aParam3) {}
};
