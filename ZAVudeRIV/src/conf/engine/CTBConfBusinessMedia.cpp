// The local devices, audio and video requests, the host's admission against the meeting's
// limits, and the hand-over of media calls to the media manager.

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

#include <algorithm>
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/TBPermissionModules.h"
#include "platform/stnlib/StnProfile.h"

// Own audio.

int CTBConfBusiness::ReqAudio() {
  // Without voice-over-network mode, which StartUseVoipAudioMode sets as 0x10000, the wish is only
  // noted as mark 0x20 and nothing is requested.
  if (!(m_myUser.status & 0x10000)) {
    m_myUser.dwOperated |= 0x20;
    return 0;
  }
  if (m_myUser.status & 0x20000) {
    if (m_myUser.pBindUser) SendMsgToPeer(1, m_myUser.pBindUser, 0, 0, 0, nullptr);
    return 0;
  }
  // Needs a microphone (0x10) and audio not yet running (0x100): 0x10010 passes, 0x10110 does not.
  const bool ready = (m_myUser.status & 0x110) == 0x10;
  if (!ready) return 0;
  if (IsMeHost() || m_bHasHost) {
    const uint32_t old = m_myUser.status;
    // With a host in the meeting the audio doesn't start yet. Bit 0x80 shows the request to the
    // host through the roster, and mark 0x200 lets OnMyAudioReqForbidden react to the refusal
    // once.
    m_myUser.status |= 0x80;
    m_myUser.dwOperated |= 0x200;
    PublishMyStatusChange(old);
    // The host's own request goes through the same limit check as everyone else's, but without a
    // message.
    if (IsMeHost()) CheckAudioReqQueue(&m_myUser);
    return 0;
  }
  // Without a host nobody could admit the request, so it is granted locally if the permission
  // allows.
  return EnabledAudio();
}

int CTBConfBusiness::EnabledAudio() {
  if ((m_myUser.permission & 0x1) && (m_myUser.status & 0x110) == 0x10) {
    // AudioStart does nothing without the request bit, so it is set first even though no host is
    // asked.
    m_myUser.status |= 0x80;
    AudioStart();
  }
  return 0;
}

// Starts the audio at once if permission, microphone and meeting are all there; otherwise the wish
// is kept as mark 0x800, which StopAudio clears.
int CTBConfBusiness::AutoEnableAudio() {
  if ((m_myUser.permission & 0x1) && (m_myUser.status & 0x10) && m_bJoined)
    EnabledAudio();
  else
    m_myUser.dwOperated |= 0x800;
  return 0;
}

void CTBConfBusiness::AudioStart() {
  const uint32_t old = m_myUser.status;
  if ((m_myUser.status & 0x80) && (m_myUser.permission & 0x1)) {
    // The request turns into running audio: 0x10090 becomes 0x10110. Both bits are cleared first
    // so that 0x80 doesn't remain.
    m_myUser.status = (m_myUser.status & ~0x180u) | 0x100;
    if (m_pSink) m_pSink->OnMyAudioEnabled();
    if (!IsWindowsClient()) m_mediaMgr.CreateAudioPath();
    if (m_confCfg.GetIndustryVersion() == 2 && !IsMeHost()) SendModifyMyPermission(0, 0x4);
    ActionLog("101", "AudioStart", "");
  }
  // Published last, with the status from before the start, so the change from requested to running
  // goes out as one step.
  PublishMyStatusChange(old);
}

int CTBConfBusiness::StopAudio(int bKeepRequest) {
  TB_LOG_INFO("CTBConfBusiness::StopAudio(),host," << bKeepRequest);
  // The audio runs at the bound participant, so that one is told to stop with message 51 and the
  // local status stays untouched.
  if (m_myUser.status & 0x20000) {
    if (m_myUser.pBindUser) SendMsgToPeer(51, m_myUser.pBindUser, 0, 0, 0, nullptr);
    return 0;
  }
  const uint32_t old = m_myUser.status;
  if (bKeepRequest) {
    // Running audio goes back to being requested: 0x10110 becomes 0x10090. Without bKeepRequest it
    // ends as 0x10010.
    if (m_myUser.status & 0x100) m_myUser.status |= 0x80;
  } else {
    m_myUser.status &= ~0x80u;
  }
  m_myUser.status &= ~0x100u;
  // Drops the marks for a later start (0x20 and 0x800). This stands before the early return, so it
  // takes effect even when no audio was running.
  m_myUser.dwOperated &= ~0x820u;
  if (m_myUser.status == old) return 0;
  if (m_pSink) m_pSink->OnMyAudioDisabled();
  SendModifyMyRosterData();
  OnMyStatusChanged(old, m_myUser.status);
  if (m_confCfg.GetIndustryVersion() == 2 && !IsMeHost()) SendModifyMyPermission(0x4, 0);
  // The place just freed may serve someone who was refused; the recheck does something only at the
  // host.
  if (m_bJoined) RecheckAudioRequests();
  if (!IsWindowsClient()) m_mediaMgr.DestroyAudioPath();
  ActionLog("102", "AudioStop", "");
  return 0;
}

// The host's decision on one audio request: it checks that the request and the permission still
// hold, compares with the limit and then starts its own audio or sends 11 (admitted) or 12
// (refused).
void CTBConfBusiness::CheckAudioReqQueue(CTBUserEx* aUser) {
  if (!IsMeHost() || !aUser) return;
  if (aUser->status & 0x10000) {
    if (!(aUser->status & 0x80) || !(aUser->permission & 0x1)) return;
  } else if ((aUser->status & 0x20000) && aUser->pBindUser) {
    // A participant using a bound phone has its audio there, so the bound participant's permission
    // and request count instead of its own.
    if (!(aUser->pBindUser->permission & 0x1) || !(aUser->pBindUser->status & 0x80)) return;
  } else {
    return;
  }
  // Clients of type 5 are admitted without looking at the limit.
  if (aUser->wClientType != 5) {
    const int32_t limit = PermissionParam1(TBPermissionModules::kAudioNumber);
    // With a limit of 4 and three running audios one place is left and the request passes; with
    // four running it is refused.
    if (limit - CountActiveAudios(0) < 1) {
      TB_LOG_INFO("CTBConfBusiness::CheckAudioReqQueue() - REQ_AUDIO_FORBID,max,curName" << limit << ","
                                                                                           << aUser->szNameUtf8.c_str());
      if (aUser == &m_myUser) {
        OnMyAudioReqForbidden(static_cast<uint32_t>(limit));
      } else {
        SendMsgToPeer(12, aUser, 0, limit, 0, nullptr);
        if (m_pSink) m_pSink->TbConfSink_OnUserAudioReqRejected(aUser, static_cast<uint32_t>(limit));
      }
      return;
    }
  }
  if (aUser == &m_myUser) {
    AudioStart();
  } else {
    SendMsgToPeer(11, aUser, 0, 0, 0, nullptr);
    aUser->dwOperated |= 0x8;
  }
}

void CTBConfBusiness::RecheckAudioRequests() {
  if (!IsMeHost()) return;
  // Walks a copy of the list, since a check may call the sink or send messages, and a change to
  // m_vecUsers would otherwise upset the loop.
  const std::vector<CTBUserEx*> users = m_vecUsers;
  for (CTBUserEx* user : users)
    if (user->status & 0x80) CheckAudioReqQueue(user);
}

void CTBConfBusiness::OnMyAudioReqForbidden(uint32_t aLimit) {
  // Mark 0x200 is set by ReqAudio and cleared here, so a refusal that belongs to no open request,
  // or a second one, is ignored.
  if (!(m_myUser.dwOperated & 0x200)) return;
  m_myUser.dwOperated &= ~0x200u;
  // Told to the sink only while the request is pending and the audio isn't running: of the two
  // bits, just 0x80 is set.
  if ((m_myUser.status & 0x180) == 0x80 && m_pSink) m_pSink->TbConfSink_OnMyAudioReqRejectByHost(aLimit);
  if (m_confCfg.GetIndustryVersion() == 2 && !IsMeHost() && !IsMePresenter()) SendModifyMyPermission(0x1, 0);
}

// Own video.

int CTBConfBusiness::ReqVideo(int32_t aChannel) {
  TB_LOG_INFO("CTBConfBusiness::ReqVideo() - nChannel = " << aChannel);
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!channel) {
    TB_LOG_INFO("CTBConfBusiness::ReqVideo() - invalid channel" << aChannel);
    return 0;
  }
  // The camera must be present (0x20) and not running (0x400). A channel already requested may ask
  // again.
  if ((channel->status & 0x420) != 0x20) return 0;
  if (IsMeHost() || m_bHasHost) {
    const uint32_t old = channel->status;
    // As with audio, the request is shown to the host through the roster, and mark 0x400 in
    // dwOperated lets one refusal count.
    channel->status |= 0x200;
    channel->dwOperated |= 0x400;
    PublishMyChannelChange(*channel, old);
    if (IsMeHost()) CheckVideoReqQueue(&m_myUser, aChannel);
    return 0;
  }
  return EnabledVideo(aChannel);
}

int CTBConfBusiness::EnabledVideo(int32_t aChannel) {
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!channel) {
    TB_LOG_INFO("CTBConfBusiness::EnabledVideo() - invalid channel" << aChannel);
    return 0;
  }
  if (!(m_myUser.permission & 0x2) || (channel->status & 0x420) != 0x20) return 0;
  // EnableVideoChannel demands the request bit, so it is set here even though no host is asked.
  channel->status |= 0x200;
  EnableVideoChannel(aChannel);
  return 0;
}

int CTBConfBusiness::AutoEnableVideo(int32_t aChannel) {
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!channel) return 0;
  if ((m_myUser.permission & 0x2) && (channel->status & 0x20) && m_bJoined)
    EnabledVideo(aChannel);
  else
    channel->dwOperated |= 0x1000;
  return 0;
}

void CTBConfBusiness::EnableVideoChannel(int32_t aChannel) {
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  // Also guards against late answers from the host: once the request is withdrawn or the
  // permission gone, nothing starts.
  if (!channel || !(channel->status & 0x200) || !(m_myUser.permission & 0x2)) return;
  const uint32_t old = channel->status;
  // Clears the request and the forced-off mark 0x800000, then sets running: 0x800220 becomes
  // 0x420.
  channel->status = (channel->status & ~0x800600u) | 0x400;
  MyVideoOn(*channel);
  PublishMyChannelChange(*channel, old);
}

void CTBConfBusiness::MyVideoOn(const ROSTER_VIDEO_STATUS_EX& aChannel) {
  if (m_pSink) m_pSink->OnMyVideoEnabled(aChannel.dev_type, aChannel.channel_id);
  m_mediaMgr.AnnounceVideoStream(m_myUser, aChannel.channel_id);
  if (!IsWindowsClient()) m_mediaMgr.CreateVideoPath();
}

void CTBConfBusiness::MyVideoOff(const ROSTER_VIDEO_STATUS_EX& aChannel) {
  if (m_pSink) m_pSink->OnMyVideoDisabled(aChannel.dev_type, aChannel.channel_id);
  m_mediaMgr.AnnounceVideoStream(m_myUser, aChannel.channel_id);
  if (aChannel.channel_id == 1 && !IsWindowsClient()) m_mediaMgr.DestroyVideoPath();
}

void CTBConfBusiness::PublishMyChannelChange(const ROSTER_VIDEO_STATUS_EX& aChannel, uint32_t aOld) {
  if (aChannel.status == aOld) return;
  // Taken before the roster is sent, because aChannel may refer to an entry of vecVideo that a
  // called method could change.
  const uint8_t devType = aChannel.dev_type;
  const int32_t id = aChannel.channel_id;
  const uint32_t now = aChannel.status;
  SendModifyMyRosterData();
  if (m_pSink) m_pSink->OnMyVideoStatusChanged(devType, id, aOld, now);
}

int CTBConfBusiness::StopVideo(int32_t aChannel, int bKeepRequest) { return StopMyVideo(aChannel, bKeepRequest, false); }

// Stops one channel in one of three ways: withdrawing the request, keeping it for a later start,
// or forced, where bKeepRequest has no effect. A status that doesn't change ends the method before
// anything is announced.
int CTBConfBusiness::StopMyVideo(int32_t aChannel, int bKeepRequest, bool bForced) {
  TB_LOG_INFO("CTBConfBusiness::StopVideo() - nChannel = " << aChannel);
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!channel) {
    TB_LOG_INFO("CTBConfBusiness::StopVideo() - invalid channel");
    return 0;
  }
  const uint32_t old = channel->status;
  if (bForced) {
    // The forced stop also drops the request and leaves 0x800000 as a mark: 0x420 becomes
    // 0x800020. EnableVideoChannel removes the mark at the next start.
    channel->status = (channel->status & ~0x800600u) | 0x800000;
  } else {
    if (bKeepRequest) {
      // Only a running channel becomes a request again; an idle one stays idle.
      if (channel->status & 0x400) channel->status |= 0x200;
    } else {
      channel->status &= ~0x200u;
    }
    channel->status &= ~0x400u;
  }
  channel->dwOperated &= ~0x40u;
  if (channel->dev_type != 5) channel->dwOperated &= ~0x1000u;
  if (channel->status == old) return 0;
  // The steps below call the sink and media manager, so they use a copy and not the pointer into
  // vecVideo.
  const ROSTER_VIDEO_STATUS_EX stopped = *channel;
  MyVideoOff(stopped);
  if (!IsWindowsClient()) m_mediaMgr.DestroyVideoPath();
  PublishMyChannelChange(stopped, old);
  if (m_bJoined) RecheckVideoRequests();
  ActionLog("105", "VideoStop", "card" + std::to_string(aChannel));
  return 0;
}

int CTBConfBusiness::StopAllVideo(int bKeepRequest) {
  // The ids are collected first, so the loop that stops them holds no iterator into vecVideo while
  // the sink is being called.
  std::vector<int32_t> channels;
  for (const ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo) channels.push_back(channel.channel_id);
  for (const int32_t id : channels) StopMyVideo(id, bKeepRequest, false);
  return 0;
}

int CTBConfBusiness::StopAllVideoByNetworkUnstable() {
  std::vector<int32_t> channels;
  for (const ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo) channels.push_back(channel.channel_id);
  for (const int32_t id : channels) StopMyVideo(id, 0, true);
  return 0;
}

// The host's decision on one video request. It follows CheckAudioReqQueue, but per channel, and
// answers with 13 (admitted) or 14 (refused), both carrying the channel id.
void CTBConfBusiness::CheckVideoReqQueue(CTBUserEx* aUser, int32_t aChannel) {
  if (!IsMeHost() || !aUser || !(aUser->permission & 0x2)) return;
  ROSTER_VIDEO_STATUS_EX* channel = aUser->FindChannel(aChannel);
  if (!channel || !(channel->status & 0x200)) return;
  if (channel->dev_type != 2) {
    const int32_t limit = PermissionParam1(TBPermissionModules::kVideoBroadcastNumber);
    int32_t free = 10;
    // With m_bVideoReqCheck set, the running videos aren't counted and 10 places are assumed free.
    if (!m_bVideoReqCheck) free = std::max(0, limit - CountActiveVideos(0));
    int32_t need = 1;
    // In this mode one place is held back for the host while none of its cameras runs. With a
    // limit of 4 and three running videos, one is free but two are needed, so the request is
    // refused; once a host camera is on, one is enough.
    if (m_confCfg.GetIndustryVersion() == 2 && aUser != &m_myUser && limit >= 3) {
      bool hostCameraOn = false;
      for (const ROSTER_VIDEO_STATUS_EX& own : m_myUser.vecVideo)
        hostCameraOn |= own.dev_type < 2 && (own.status & 0x400);
      if (!hostCameraOn) need = 2;
    }
    if (free < need) {
      TB_LOG_INFO("CTBConfBusiness::CheckVideoReqQueue() - SWSTP_REQ_VIDEO_FORBID,max,curName,channelId"
                  << limit << "," << aUser->szNameUtf8.c_str() << "," << aChannel);
      if (aUser == &m_myUser) {
        OnMyVideoReqForbidden(aChannel, static_cast<uint32_t>(limit));
      } else {
        SendMsgToPeer(14, aUser, aChannel, limit, 0, nullptr);
        if (m_pSink) m_pSink->TbConfSink_OnUserVideoReqRejected(aUser, aChannel, static_cast<uint32_t>(limit));
      }
      return;
    }
  }
  if (aUser == &m_myUser) {
    EnableVideoChannel(aChannel);
  } else {
    SendMsgToPeer(13, aUser, aChannel, 0, 0, nullptr);
    // Looked up again after the message was sent, instead of relying on the earlier pointer into
    // the participant's channels.
    if (ROSTER_VIDEO_STATUS_EX* admitted = aUser->FindChannel(aChannel)) admitted->dwOperated |= 0x10;
  }
}

void CTBConfBusiness::OnMyVideoReqForbidden(int32_t aChannel, uint32_t aLimit) {
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  // Each request allows one refusal to count, since mark 0x400 is cleared right after; others are
  // ignored.
  if (!channel || !(channel->dwOperated & 0x400)) return;
  channel->dwOperated &= ~0x400u;
  if ((channel->status & 0x200) && m_pSink)
    m_pSink->TbConfSink_OnMyVideoReqRejectByHost(channel->dev_type, aChannel, aLimit);
  if (m_confCfg.GetIndustryVersion() == 2 && !IsMeHost() && !IsMePresenter()) SendModifyMyPermission(0x2, 0);
}

// Devices.

int CTBConfBusiness::SetAudioDevice(int aPresent) {
  const uint32_t old = m_myUser.status;
  m_myUser.status = aPresent ? (old | 0x10) : (old & ~0x10u);
  if (m_myUser.status == old) return 0;
  SendModifyMyRosterData();
  if (aPresent) {
    if (m_pSink) m_pSink->OnMyMicDeviceInsert();
    MicrophoneStep();
  } else {
    if (m_pSink) m_pSink->OnMyMicDeviceRemove();
    // Without a microphone neither running audio nor a pending request can stand, so both are
    // ended.
    if (m_myUser.status & 0x180) StopAudio(0);
  }
  OnMyStatusChanged(old, m_myUser.status);
  return 0;
}

void CTBConfBusiness::MicrophoneStep() {
  if (m_confCfg.IsDefMic() && m_confCfg.HasPermission(TBPermissionModules::kMcAudio) && GetExtValue() == 0) {
    // While no host is known, mark 0x20 is set even in a joined meeting, in addition to the
    // request below.
    if (!m_bHasHost) m_myUser.dwOperated |= 0x20;
    if (m_bJoined)
      ReqAudio();
    else
      m_myUser.dwOperated |= 0x20;
  } else if ((m_myUser.status & 0x180) && m_bJoined) {
    // If the settings don't want the microphone on, audio that is running or requested is stopped.
    StopAudio(0);
  }
}

int CTBConfBusiness::SetSpeakerDevice(int aPresent) {
  const uint32_t old = m_myUser.status;
  m_myUser.status = aPresent ? (old | 0x80000) : (old & ~0x80000u);
  if (m_myUser.status == old) return 0;
  SendModifyMyRosterData();
  if (m_pSink) {
    if (aPresent)
      m_pSink->OnMySpeakerDeviceInsert();
    else
      m_pSink->OnMySpeakerDeviceRemove();
  }
  OnMyStatusChanged(old, m_myUser.status);
  return 0;
}

int CTBConfBusiness::SetVideoDevice(int aInsert, int32_t aChannel, uint8_t aDevType) {
  const uint32_t oldStatus = m_myUser.status;
  if (aInsert) {
    // Bit 0x20 in the user's status means at least one camera; the same bit in a channel's status
    // stands for that camera alone.
    m_myUser.status |= 0x20;
    // A channel already known isn't added or announced again, but the roster record is sent in any
    // case.
    if (!m_myUser.FindChannel(aChannel)) {
      ROSTER_VIDEO_STATUS_EX channel;
      channel.dev_type = aDevType;
      channel.channel_id = aChannel;
      channel.status = 0x20 | (m_myUser.status & 0x40000);
      channel.name = m_myUser.name;
      channel.uid = m_myUser.uid;
      m_myUser.vecVideo.push_back(channel);
      if (m_pSink) m_pSink->OnMyVideoDeviceInsert(aDevType, aChannel);
      // CameraStep looks the channel up in vecVideo, so the entry has to be added first.
      CameraStep(aChannel);
    }
    SendModifyMyRosterData();
  } else if (const ROSTER_VIDEO_STATUS_EX* found = m_myUser.FindChannel(aChannel)) {
    // Copied because the entry is erased below, after which the found pointer is no longer valid.
    const ROSTER_VIDEO_STATUS_EX removed = *found;
    // Announced while the entry still exists, as the media manager is given the own user and only
    // a channel id.
    if (removed.status & 0x400) MyVideoOff(removed);
    std::erase_if(m_myUser.vecVideo, [&](const ROSTER_VIDEO_STATUS_EX& aEntry) { return aEntry.channel_id == aChannel; });
    if (m_pSink) m_pSink->OnMyVideoDeviceRemove(removed.dev_type, aChannel);
    if (m_myUser.vecVideo.size() == 1) {
      // A single remaining camera takes the participant's plain name.
      m_myUser.vecVideo.front().name = m_myUser.name;
      if (m_pSink) m_pSink->TbConfSink_OnUserVideoNameChanged(&m_myUser, m_myUser.vecVideo.front().channel_id);
    }
    if (aChannel == m_myUser.nPrimaryChannelId && !m_myUser.vecVideo.empty())
      SetPrimaryVideoChannel(m_myUser.vecVideo.front().channel_id);
    if (m_myUser.vecVideo.empty()) m_myUser.status &= ~0x20u;
    SendModifyMyRosterData();
  }
  OnMyStatusChanged(oldStatus, m_myUser.status);
  return 0;
}

void CTBConfBusiness::CameraStep(int32_t aChannel) {
  if (!m_confCfg.IsDefVideo() || GetExtValue() != 0 || (m_myUser.dwOperated & 0x4000)) {
    const ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
    if (channel && (channel->status & 0x600) && m_bJoined) StopVideo(aChannel, 0);
    return;
  }
  // Used below without a null check: the channel must already be in vecVideo, as it is when
  // SetVideoDevice calls this.
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!m_bHasHost) channel->dwOperated |= 0x40;
  if (m_bJoined)
    ReqVideo(aChannel);
  else
    channel->dwOperated |= 0x40;
}

int CTBConfBusiness::SetPrimaryVideoChannel(int32_t aChannel) {
  if (aChannel != m_myUser.nPrimaryChannelId) {
    m_myUser.nPrimaryChannelId = aChannel;
    if (m_pSink) m_pSink->TbConfSink_OnMyPrimaryChannelChanged(aChannel);
    SendModifyMyRosterData();
  }
  m_nVideoPrimaryChannelId = static_cast<uint32_t>(aChannel);
  // Written even when the channel is unchanged, so the stored setting always matches the last
  // call.
  WriteProfileString("dozazo", "video_primary_channel_id", std::to_string(aChannel).c_str());
  return 0;
}

int CTBConfBusiness::SetAppBackground(int aBackground) {
  const uint32_t old = m_myUser.status;
  m_myUser.status = aBackground ? (old | 0x400000) : (old & ~0x400000u);
  PublishMyStatusChange(old);
  return 0;
}

int CTBConfBusiness::SetTalkMode(int aMode) {
  // Only mode 1 has an effect; other values are accepted and return 0.
  if (aMode == 1) SendModifyGlobalControl(0, 0x10);
  return 0;
}

// Audio mode.

int CTBConfBusiness::StartUseVoipAudioMode(int aKickBoundPstn) {
  const uint32_t old = m_myUser.status;
  // Both mode bits are cleared before one is set, so network and phone audio exclude each other:
  // 0x20010 becomes 0x10010.
  m_myUser.status = (m_myUser.status & ~0x30000u) | 0x10000;
  PublishMyStatusChange(old);
  if (aKickBoundPstn && m_myUser.pBindUser) {
    SendMsgToPeer(19, m_myUser.pBindUser, 0, 0, 0, nullptr);
    TB_LOG_INFO("CTBConfBusiness::StartUseVoipAudioMode---kick out bind pstn--- uidBindPstn" << m_myUser.pBindUser->uid);
  }
  m_confCfg.SetVoipMode(1);
  return 0;
}

int CTBConfBusiness::StopUseVoipAudioMode() {
  const uint32_t old = m_myUser.status;
  m_myUser.status &= ~0x10000u;
  if (m_myUser.status != old) {
    SendModifyMyRosterData();
    OnMyStatusChanged(old, m_myUser.status);
    // Only when the mode was really on; a repeated call leaves the audio alone.
    StopAudio(0);
  }
  m_confCfg.SetVoipMode(0);
  return 0;
}

void CTBConfBusiness::StartUsePstnAudioMode() {
  const uint32_t old = m_myUser.status;
  m_myUser.status = (m_myUser.status & ~0x30000u) | 0x20000;
  PublishMyStatusChange(old);
}

// Works out once whether own audio and camera data may go out. The two send methods look only at
// these flags, so this has to run after each change of status, channels or device type that
// affects them.
void CTBConfBusiness::RefreshMediaSendGates() {
  const auto camera = std::find_if(m_myUser.vecVideo.begin(), m_myUser.vecVideo.end(),
                                   [](const ROSTER_VIDEO_STATUS_EX& aChannel) { return aChannel.dev_type == 0; });
  m_bMyAudioSendable = (m_myUser.status & 0x100) && !IsWindowsClient();
  // Only the first channel of type 0 decides; scanners and dual streams don't open the gate.
  m_bMyCameraSendable = camera != m_myUser.vecVideo.end() && (camera->status & 0x400) && !IsWindowsClient();
}

int CTBConfBusiness::SendAudioData(const uint8_t* aData, uint32_t aLength) {
  // Data arriving while the gate is closed is dropped, and 0 is returned.
  if (!m_bMyAudioSendable) return 0;
  return m_mediaMgr.SendAudioData(aData, aLength);
}

int CTBConfBusiness::SendVideoData(const VideoStreamHeader* aHeader, const uint8_t* aData, uint32_t aLength) {
  if (!m_bMyCameraSendable) return 0;
  return m_mediaMgr.SendVideoData(aHeader, aData, aLength);
}

int CTBConfBusiness::SetMobileAudioKind(uint32_t aKind) {
  // Kept even before joining; the media manager is asked only once the meeting is joined.
  m_nMobileAudioKind = aKind;
  if (!m_bJoined) return 0;
  return m_mediaMgr.ReqMobileAudio(aKind);
}

// Watching other participants' videos: only clients that are not Windows clients drive it.

int CTBConfBusiness::MobileSubsUserVideoBitrate(uint16_t aUid, int32_t aChannel, uint8_t aDevType, int32_t aLevel) {
  if (IsWindowsClient()) return -1;
  return m_mediaMgr.MobileSubsUserVideoBitrate(aUid, aChannel, aDevType, aLevel);
}

int CTBConfBusiness::SubscribeUserVideo(uint16_t aUid, int32_t aChannel, uint8_t aDevType) {
  if (IsWindowsClient()) return -1;
  return m_mediaMgr.SubscribeVideo(aUid, aChannel, aDevType);
}

int CTBConfBusiness::UnSubscribeUserVideo(uint16_t aUid, int32_t aChannel) {
  if (IsWindowsClient()) return -1;
  m_mediaMgr.UnsubscribeVideo(aUid, aChannel);
  return 0;
}

int CTBConfBusiness::CheckBitrate(uint32_t aUpWindow, uint32_t aUpLoss, uint32_t aUpQuiet, uint32_t aDownWindow,
                                  uint32_t aDownLoss, uint32_t aDownQuiet, uint32_t aUpStep) {
  m_mediaMgr.CheckBitrate(aUpWindow, aUpLoss, aUpQuiet, aDownWindow, aDownLoss, aDownQuiet, aUpStep);
  return 0;
}

int CTBConfBusiness::SetVideoSplitMode(uint32_t aSplit) {
  m_mediaMgr.SetVideoSplitMode(aSplit);
  return 0;
}

void CTBConfBusiness::StopMyAudioToReopen() {
  // Read before StopAudio, which may change these bits.
  const uint32_t status = m_myUser.status;
  StopAudio(1);
  // Set only after StopAudio, which clears this very mark.
  if (status & 0x180) m_myUser.dwOperated |= 0x20;
}

void CTBConfBusiness::StopMyVideoToReopen() {
  std::vector<int32_t> wasOn;
  for (const ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo)
    if (channel.status & 0x600) wasOn.push_back(channel.channel_id);
  // Runs before the marks are set, because StopMyVideo clears 0x40 on each channel; the ids were
  // noted earlier since the status bits change here.
  StopAllVideo(1);
  for (const int32_t id : wasOn)
    if (ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(id)) channel->dwOperated |= 0x40;
}
