#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/TBNameText.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "platform/sdemp/SdempUid.h"

#include <cstring>

namespace {
constexpr const char* kGatewayPresencePath = "/GW/GW_GUID";
}

void CMobileAudioVideoMgr::Register(uint32_t aHandle) {
  m_handle = aHandle;
  if (!m_owner) {
    TB_LOG_ERROR("CMobileAudioVideoMgr::RegisterGatewayPath() - NULL == m_pITbConfBsl");
    return;
  }
  sdemp_conf_register(m_handle, kGatewayPresencePath, &CMobileAudioVideoMgr::OnGatewayMessage, this);
}

void CMobileAudioVideoMgr::Reset() {
  // Updates of the path stop reaching this object until the next registration.
  if (m_handle) sdemp_conf_register(m_handle, kGatewayPresencePath, nullptr, nullptr);
  m_handle = 0;
  m_gatewayUid = 0;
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

int32_t CMobileAudioVideoMgr::OnGatewayMessage(void* aUserData, uint32_t, int16_t aType, uint32_t, uint32_t aValue2,
                                               void* aData) {
  auto* self = static_cast<CMobileAudioVideoMgr*>(aUserData);
  if (!self || aType != SDEMP_MSG_TYPE_RESOURCE_UPDATE) return 0;
  const uint32_t count = aValue2 & 0xFFFF;
  if (!aData || count == 0) return 1;
  const auto* records = static_cast<const sdemp_update_record*>(aData);
  for (uint32_t i = 0; i < count; ++i) self->OnGatewayUpdate(records[i]);
  return 0;
}

void CMobileAudioVideoMgr::OnGatewayUpdate(const sdemp_update_record& aRecord) {
  if (!aRecord.path || std::strcmp(aRecord.path, kGatewayPresencePath) != 0) return;
  if (aRecord.action == 1 || aRecord.action == 3) {
    // The update's uid names the gateway; a uid of other than two characters names nobody.
    m_gatewayUid = aRecord.uid.len == 2 && aRecord.uid.data ? DecodeUid(aRecord.uid.data) : 0;
    TB_LOG_INFO("gateway connected,gw uid=" << m_gatewayUid);
  } else if (aRecord.action == 2) {
    m_gatewayUid = 0;
    TB_LOG_INFO("gateway disconnected");
  }
}
