#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"

#include "ZAVudeRIV/src/conf/sdk/TBAVDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioDelegate.h"
#include "oskit/foundation/Logger.h"

void CTbConfBusinessSink::TbConfSink_OnMeetingJoined(uint32_t aResult, bool) {
  m_inConference = aResult == 0;
  if (m_inConference) OnMeetingJoinedForVideo();
}

bool CTbConfBusinessSink::TbConfSink_OnMeetingLeft(uint32_t, bool) {
  m_inConference = false;
  if (m_video) m_video->TbConfSink_OnMeetingLeft();
  return true;
}

void CTbConfBusinessSink::TbConfSink_OnMyAudioReqRejectByHost(uint32_t) {
  if (m_audio) m_audio->TbConfSink_OnMyAudioReqRejectByHost();
}

void CTbConfBusinessSink::OnMyAudioEnabled() {
  if (m_audio) m_audio->OnMyAudioEnabled();
}

void CTbConfBusinessSink::OnMyAudioDisabled() {
  if (m_audio) m_audio->OnMyAudioDisabled();
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfAudioDataRecv(uint16_t aUid, const uint8_t* aData, uint32_t aLength) {
  if (!m_inConference) {
    OSKIT_LOG_INFO("%s, not in conference, uid %u", __func__, static_cast<unsigned>(aUid));
    return;
  }
  if (m_audio) m_audio->TbConfMobileMediaEv_OnConfAudioDataRecv_Data_DataLen(aUid, aData, aLength);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfAudioStatusChanged(uint16_t aUid, bool aEnabled) {
  if (m_audio) m_audio->TbConfMobileMediaEv_OnConfAudioStatusChanged_Status(aUid, aEnabled);
}
