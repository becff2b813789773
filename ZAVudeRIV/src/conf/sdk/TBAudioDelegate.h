#pragma once

#include <cstdint>

// The SDK core's audio events for the audio kit, delivered on the main thread.
class TBAudioDelegate {
 public:
  virtual ~TBAudioDelegate() = default;
  virtual int OnMyAudioEnabled() { return 0; }
  virtual int OnMyAudioDisabled() { return 0; }
  virtual int TbConfSink_OnMyAudioReqRejectByHost() { return 0; }
  virtual void TbConfMobileMediaEv_OnConfAudioDataRecv_Data_DataLen(uint16_t aUid, const uint8_t* aData, uint32_t aLength) {}
  virtual void TbConfMobileMediaEv_OnConfAudioStatusChanged_Status(uint16_t aUid, bool aOn) {}
};
