// The audio events of the engines, on their way to the audio kit.
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioDelegate.h"
#include "oskit/foundation/Logger.h"

// Hands the engines' audio events to the audio kit when one is set, and holds received audio back
// until a join has succeeded.
void CTbConfBusinessSink::TbConfSink_OnMyAudioReqRejectByHost(uint32_t) {
  if (m_audio) m_audio->TbConfSink_OnMyAudioReqRejectByHost();
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfAudioDataRecv(uint16_t aUid, const uint8_t* aData, uint32_t aLength) {
  // Leaving does not clear the flag, so this stops data only before the first successful join.
  if (!m_inConference) {
    OSKIT_LOG_ERROR("%s, false == _isInConf", __func__);
    return;
  }
  if (m_audio) m_audio->TbConfMobileMediaEv_OnConfAudioDataRecv_Data_DataLen(aUid, aData, aLength);
}

// Not held back by the join flag, unlike the data above.
void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfAudioStatusChanged(uint16_t aUid, bool aEnabled) {
  OSKIT_LOG_INFO("%s\n,uid = %d, enbale = %d", __func__, aUid, aEnabled);
  if (m_audio) m_audio->TbConfMobileMediaEv_OnConfAudioStatusChanged_Status(aUid, aEnabled);
}
