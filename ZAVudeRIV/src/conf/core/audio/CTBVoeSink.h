#pragma once

#include "ZAVudeRIV/src/conf/engine/media/ITbVoeSink.h"

class AudioSessionRecordDelegate;

// Hands the voice engine's recorded packets to the audio module. The module clears itself from
// the sink only after the capture thread has stopped.
class CTBVoeSink : public ITbVoeSink {
 public:
  void setModule(AudioSessionRecordDelegate* aModule) { m_module = aModule; }
  void OnAudioRecordData(int aChannel, const uint8_t* aData, uint32_t aLength) override;

 private:
  AudioSessionRecordDelegate* m_module = nullptr;
};
