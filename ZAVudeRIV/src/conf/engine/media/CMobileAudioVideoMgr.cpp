#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/TBNameText.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"

void CMobileAudioVideoMgr::Reset() {
  m_handle = 0;
  m_audioOpen = false;
  m_videoChannels.clear();
  m_streams.clear();
}

void CMobileAudioVideoMgr::OnPeerMessage50(int16_t aUid, int32_t aParam2, int32_t aParam3) {
  if (m_handler) m_handler->TbConfMobileMediaEv_OnPeerMessage(aUid, aParam2, aParam3);
}

void CMobileAudioVideoMgr::AnnounceVideoStream(const CTBUserEx& aUser, int32_t aChannel) {
  if (!m_handler) return;
  const ROSTER_VIDEO_STATUS_EX* channel = aUser.FindChannel(aChannel);
  const bool on = channel && (channel->status & 0x400);
  const std::string name = channel ? TBNameText::ToUtf8(channel->name) : std::string();
  m_handler->TbConfMobileMediaEv_OnConfVideoStreamStatus(on ? 1 : 0, aUser.uid, aChannel, name.c_str());
}
