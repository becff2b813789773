/*
 * Passes each recorded packet straight to the module, or drops it while none is set.
 */
#include "ZAVudeRIV/src/conf/core/audio/CTBVoeSink.h"

#include "ZAVudeRIV/src/conf/core/audio/AudioSessionRecordDelegate.h"

void CTBVoeSink::OnAudioRecordData(int aChannel, const uint8_t* aData, uint32_t aLength) {
  if (m_module) m_module->AudioSessionRecordSink_audioData_length_channel(aData, aLength, aChannel);
}
