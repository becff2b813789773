#pragma once

#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"

class TBAudioDelegate;

// The SDK core's receiver of the business object's callbacks and media events, as far as the
// audio kit needs it: it follows whether the meeting is joined and hands the own audio's grant
// and rejection and the received audio to the kit, synchronously on the calling thread.
class CTbConfBusinessSink : public ITbConfBusinessSink, public ITbConfMobileMediaEvHandler {
 public:
  // Not owned; null stops the forwarding.
  void setAudioDelegate(TBAudioDelegate* aDelegate) { m_audio = aDelegate; }
  bool isInConference() const { return m_inConference; }

  void TbConfSink_OnMeetingJoined(uint32_t aResult, bool aRejoinPossible) override;
  bool TbConfSink_OnMeetingLeft(uint32_t aReason, bool aRejoinPossible) override;
  void TbConfSink_OnMyAudioReqRejectByHost(uint32_t aMaxAudio) override;
  void OnMyAudioEnabled() override;
  void OnMyAudioDisabled() override;

  void TbConfMobileMediaEv_OnConfAudioDataRecv(uint16_t aUid, const uint8_t* aData, uint32_t aLength) override;
  void TbConfMobileMediaEv_OnConfAudioStatusChanged(uint16_t aUid, bool aEnabled) override;

 private:
  TBAudioDelegate* m_audio = nullptr;
  bool m_inConference = false;
};
