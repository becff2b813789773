#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"

class ITbConfBusiness;

// The SDK core's conference context as the module kits reach the business object through it.
// Its operations are virtual so that a kit can be driven without a meeting.
class ConferenceContext {
 public:
  explicit ConferenceContext(ITbConfBusiness* aBusiness) : m_business(aBusiness) {}
  virtual ~ConferenceContext() = default;

  virtual TBUserID ownUid();
  // The own status has the audio device (0x10) and audio enabled (0x100).
  virtual bool isAudioEnable();
  // Asks for the own audio; the host may reject it.
  virtual void reqAudio();
  virtual void stopAudio();
  // One own RTP audio packet; called on the voice engine's capture thread.
  virtual void sendAudioData_Len(const uint8_t* aData, uint32_t aLength);

 private:
  ITbConfBusiness* m_business;
};
