// Status and permission bits: the local permission, and the reactions to other participants'
// status, permission and channel changes.

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/TBNameText.h"
#include "platform/network/RtTimeValue.h"

namespace {

// The seconds are widened to 64 bits before the multiplication and the sum is then cut to its low
// 32 bits, so the result wraps around every 2^32 ms, about 49.7 days. It serves as a stamp within
// a meeting, not as a full date.
uint32_t NowMilliseconds() {
  const CRtTimeValue now = CRtTimeValue::GetTimeOfDay();
  return static_cast<uint32_t>(static_cast<uint64_t>(now.GetSec()) * 1000 + now.GetUsec() / 1000);
}

}  // namespace

// The remove mask is applied before the add mask, so a bit present in both ends up set. With old
// 0x3, remove 0x3 and add 0x1 the result is 0x1 and changed is 0x2, so only the video branch runs.
// Each path returns 0, also when there was nothing to do.
int CTBConfBusiness::SendModifyMyPermission(uint32_t aRemove, uint32_t aAdd) {
  const int industry = m_confCfg.GetIndustryVersion();
  const uint32_t old = m_myUser.permission;
  TB_LOG_INFO("SendModifyMyPermission,remove" << aRemove << ",add," << aAdd << ",version," << industry
                                              << ",self permission," << old);
  if (m_myUser.uid == 0) return 0;
  const uint32_t now = (old & ~aRemove) | aAdd;
  if (now == old) return 0;
  // Stored before the reactions below, so that whatever they call already finds the new permission
  // in m_myUser.
  m_myUser.permission = now;
  const uint32_t changed = old ^ now;
  if (changed & 0x1) {
    if (now & 0x1) {
      // The 0x800 mark wins over 0x20: it opens audio directly, whereas 0x20 or industry version 2
      // only leads to a request. With none of these the grant by itself opens nothing.
      if (m_myUser.dwOperated & 0x800)
        EnabledAudio();
      else if ((m_myUser.dwOperated & 0x20) || industry == 2)
        ReqAudio();
      // The host serves the request queues, so its own entry needs the same check that
      // OnUserPermissionChanged makes for other users.
      if (IsMeHost()) CheckAudioReqQueue(&m_myUser);
    } else if (m_myUser.status & 0x10000) {
      StopMyAudioToReopen();
    }
  }
  if (changed & 0x2) {
    // The ids are copied first and each channel is looked up again in the loop, so the iteration
    // doesn't depend on vecVideo staying unchanged during the calls; an id that has gone is
    // skipped.
    std::vector<int32_t> channels;
    for (const ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo) channels.push_back(channel.channel_id);
    if (now & 0x2) {
      for (const int32_t id : channels) {
        const ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(id);
        if (!channel) continue;
        if (channel->dwOperated & 0x1000)
          EnabledVideo(id);
        else if ((channel->dwOperated & 0x40) || industry == 2)
          ReqVideo(id);
        if (IsMeHost()) CheckVideoReqQueue(&m_myUser, id);
      }
    } else {
      StopMyVideoToReopen();
    }
  }
  // The bound peer hears only about the audio bit, as message 1 when it is granted and 2 when it
  // is withdrawn. A change of the video bit alone sends it nothing.
  if ((changed & 0x1) && m_myUser.pBindUser) SendMsgToPeer((now & 0x1) ? 1 : 2, m_myUser.pBindUser, 0, 0, 0, nullptr);
  SendModifyMyRosterData();
  if (m_pSink) m_pSink->TbConfSink_OnMyPermissionChanged(old, now);
  return 0;
}

// Splits the target into two disjoint masks. With a current permission of 0x5 and a target of 0x3,
// it removes 0x4 and adds 0x2, which gives 0x3.
void CTBConfBusiness::SetMyPermissionExactly(uint32_t aTarget) {
  SendModifyMyPermission(m_myUser.permission & ~aTarget, aTarget & ~m_myUser.permission);
}

// When 0x4000 becomes set, both the audio and the video permission are withdrawn, and
// SendModifyMyPermission then handles the media. Clearing 0x4000 gives neither of them back here.
void CTBConfBusiness::OnMyStatusChanged(uint32_t aOld, uint32_t aNew) {
  if (m_pSink) m_pSink->TbConfSink_OnMyStatusChanged(aOld, aNew);
  if (((aOld ^ aNew) & 0x4000) && (aNew & 0x4000)) SendModifyMyPermission(3, 0);
}

// The caller changes m_myUser.status first and passes the value it had before; if both are equal,
// nothing is sent. The roster goes out before the reaction, which may itself change the permission
// and send the roster a second time.
void CTBConfBusiness::PublishMyStatusChange(uint32_t aOld) {
  if (m_myUser.status == aOld) return;
  SendModifyMyRosterData();
  OnMyStatusChanged(aOld, m_myUser.status);
}

void CTBConfBusiness::OnUserPermissionChanged(CTBUserEx* aUser, uint32_t aNew) {
  const uint32_t old = aUser->permission;
  aUser->permission = aNew;
  // Logging stops at 100 users.
  if (m_vecUsers.size() < 100)
    TB_LOG_INFO("CTBConfBusiness::OnUserPermissionChanged - old=" << old << ",new=" << aNew);
  if (m_pSink) m_pSink->TbConfSink_OnUserPermissionChanged(aUser, old);
  if (!IsMeHost()) return;
  const uint32_t changed = old ^ aNew;
  // Only a newly granted bit can let a waiting request through, so a withdrawal causes no queue
  // work here.
  if ((changed & 0x1) && (aNew & 0x1)) CheckAudioReqQueue(aUser);
  if ((changed & 0x2) && (aNew & 0x2)) {
    std::vector<int32_t> requested;
    for (const ROSTER_VIDEO_STATUS_EX& channel : aUser->vecVideo)
      if (channel.status & 0x200) requested.push_back(channel.channel_id);
    for (const int32_t id : requested) CheckVideoReqQueue(aUser, id);
  }
}

// The XOR of old and new status selects the reactions, and the general sink call comes last. Going
// from 0x90 to 0x110 gives changed 0x180: the 0x100 branch runs and the one for a dropped 0x80 is
// skipped, because audio has started and the request wasn't just given up.
void CTBConfBusiness::OnUserStatusChanged(CTBUserEx* aUser, uint32_t aNew) {
  const uint32_t old = aUser->status;
  aUser->status = aNew;
  const uint32_t changed = old ^ aNew;
  // Only raising the hand sets the stamp; lowering it leaves the old time in place.
  if ((changed & 0x4) && (aNew & 0x4)) aUser->dwHandupTimestamp = NowMilliseconds();
  if ((changed & 0x10) && m_pSink) {
    if (aNew & 0x10)
      m_pSink->TbConfSink_OnUserAudioDeviceInsert(aUser);
    else
      m_pSink->TbConfSink_OnUserAudioDeviceRemove(aUser);
  }
  if ((changed & 0x80) && (aNew & 0x80)) {
    aUser->dwOperated = (aUser->dwOperated & ~0x8u) | 0x200;
    CheckAudioReqQueue(aUser);
  }
  const bool classroomHost = m_confCfg.GetIndustryVersion() == 2 && IsMeHost();
  if (changed & 0x100) {
    aUser->dwOperated &= ~0x8u;
    if (aNew & 0x100) {
      // The start of audio is reported only if the user has a device (0x10) and the audio
      // permission.
      if ((aNew & 0x10) && (aUser->permission & 0x1)) {
        TB_LOG_INFO("CTBConfBusiness::OnUserStatusChanged - 发送音频" << aUser->Shown().c_str());
        if (m_pSink) m_pSink->OnUserAudioEnabled(aUser);
        if (classroomHost) SendMsgToPeer(30, aUser, 0, 0, 0, nullptr);
      }
    } else {
      TB_LOG_INFO("CTBConfBusiness::OnUserStatusChanged - 停止发送音频" << aUser->Shown().c_str());
      if (m_pSink) m_pSink->OnUserAudioDisabled(aUser, false);
      // A sender that stops may make way for others, so the waiting requests are looked at again.
      RecheckAudioRequests();
      if (classroomHost) SendMsgToPeer(31, aUser, 0, 0, 0, nullptr);
    }
  } else if ((changed & 0x80) && !(aNew & 0x80) && (aUser->dwOperated & 0x8)) {
    // Reached when the request bit 0x80 goes away without a change of 0x100 while 0x8 is still
    // set: the mark is dropped and the other requests get another chance.
    aUser->dwOperated &= ~0x8u;
    RecheckAudioRequests();
  }
  if (changed & 0x4000) aUser->dwOperated &= ~0x80u;
  if (changed && m_pSink) m_pSink->TbConfSink_OnUserStatusChanged(aUser, old);
}

void CTBConfBusiness::OnUserChannelsChanged(CTBUserEx* aUser, const CTBUserEx& aReceived) {
  if (!aUser) return;
  if (aReceived.nPrimaryChannelId != aUser->nPrimaryChannelId) {
    aUser->nPrimaryChannelId = aReceived.nPrimaryChannelId;
    if (m_pSink) m_pSink->TbConfSink_OnUserPrimaryChannelChanged(aUser, &aReceived);
  }
  // A channel absent from the received data stays in vecVideo with status 0. That zero also keeps
  // its removal from being reported again on the next update.
  for (ROSTER_VIDEO_STATUS_EX& channel : aUser->vecVideo) {
    if (aReceived.FindChannel(channel.channel_id) || channel.status == 0) continue;
    channel.status = 0;
    OnUserVideoOff(aUser, channel.dev_type, channel.channel_id, false);
    if (m_pSink) m_pSink->TbConfSink_OnUserVideoDeviceRemove(aUser, channel.dev_type, channel.channel_id);
    TB_LOG_INFO("CTBConfBusiness::OnUserStatusChanged - 删除视频" << aUser->szNameUtf8.c_str() << ","
                                                                  << channel.channel_id);
  }
  for (const ROSTER_VIDEO_STATUS_EX& received : aReceived.vecVideo) {
    if (!aUser->FindChannel(received.channel_id)) {
      // Starting from status 0 makes each received bit count as a change, so a new channel takes
      // the same path as a known one. A received 0x420 first reports the device and then turns to
      // the video.
      ROSTER_VIDEO_STATUS_EX added = received;
      added.status = 0;
      added.name = aUser->name;
      AddUserVideo(*aUser, added);
    }
    ROSTER_VIDEO_STATUS_EX* channel = aUser->FindChannel(received.channel_id);
    const int32_t id = channel->channel_id;
    if (channel->dev_type != received.dev_type) {
      TB_LOG_INFO("CTBConfBusiness::OnUserStatusChanged - videotype chg" << aUser->szNameUtf8.c_str() << "," << id);
      channel->dev_type = received.dev_type;
      if (m_pSink) m_pSink->TbConfSink_OnUserVideoStatusChanged(aUser, 0, 0, 0, 0);
      // The pointer is fetched again after calls that could alter the channel list, here and twice
      // more below.
      channel = aUser->FindChannel(id);
    }
    const uint32_t old = channel->status;
    channel->status = received.status;
    const uint32_t changed = old ^ channel->status;
    if (changed & 0x20) {
      const bool inserted = channel->status & 0x20;
      TB_LOG_INFO((inserted ? "CTBConfBusiness::OnUserStatusChanged - 增加视频" : "CTBConfBusiness::OnUserStatusChanged - 删除视频"));
      if (m_pSink) {
        if (inserted)
          m_pSink->TbConfSink_OnUserVideoDeviceInsert(aUser, channel->dev_type, id);
        else
          m_pSink->TbConfSink_OnUserVideoDeviceRemove(aUser, channel->dev_type, id);
      }
    }
    // A pending request is checked on each update, while the 0x400 mark is set only when the
    // request bit has just arrived.
    if (channel->status & 0x200) {
      if (changed & 0x200) channel->dwOperated |= 0x400;
      channel->dwOperated &= ~0x10u;
      CheckVideoReqQueue(aUser, id);
      channel = aUser->FindChannel(id);
    }
    if (changed & 0x400) {
      channel->dwOperated &= ~0x10u;
      if (!(channel->status & 0x400)) {
        TB_LOG_INFO("CTBConfBusiness::OnUserStatusChanged - 停止发送视频" << aUser->Shown().c_str());
        OnUserVideoOff(aUser, channel->dev_type, id, false);
        RecheckVideoRequests();
      } else if (!(channel->status & 0x20)) {
        TB_LOG_ERROR("CTBConfBusiness::OnUserStatusChanged - 错误，用户在无视频设备时发送视频" << aUser->szNameUtf8.c_str());
        // Taking the bit out again refuses the video. If the next update still carries 0x400, it
        // shows up as a change and is judged afresh.
        channel->status &= ~0x400u;
      } else if ((aUser->permission & 0x2) || channel->dev_type == 2) {
        // Device type 2 may send without the video permission bit.
        TB_LOG_INFO("CTBConfBusiness::OnUserStatusChanged - 发送视频" << aUser->Shown().c_str());
        OnUserVideoOn(aUser, channel->dev_type, id);
      } else {
        TB_LOG_ERROR("CTBConfBusiness::OnUserStatusChanged - 错误，用户在无广播视频权限时发送视频"
                     << aUser->szNameUtf8.c_str());
        channel->status &= ~0x400u;
      }
    } else if ((changed & 0x200) && !(channel->status & 0x200) && (channel->dwOperated & 0x10)) {
      channel->dwOperated &= ~0x10u;
      RecheckVideoRequests();
    }
    channel = aUser->FindChannel(id);
    if (changed & 0x800) {
      const bool subscribed = channel->status & 0x800;
      if (m_pSink) {
        if (subscribed)
          m_pSink->TbConfSink_OnUserVideoHostSubscribed(aUser, channel->dev_type, id);
        else
          m_pSink->TbConfSink_OnUserVideoHostUnsubscribed(aUser, channel->dev_type, id);
      }
      if (subscribed)
        m_mediaMgr.OnUserVideoEnabled(aUser, channel->dev_type, id);
      else
        m_mediaMgr.OnUserVideoDisabled(aUser, channel->dev_type, id);
    }
    // An empty received name means no information and leaves the stored one alone.
    if (!received.name.empty() && received.name != channel->name) {
      channel->name = received.name;
      if (m_pSink) m_pSink->TbConfSink_OnUserVideoNameChanged(aUser, id);
    }
    // The comparison uses the status after any refusal. With old 0x20 and a refused 0x420 the
    // status is back at 0x20, so no change is reported.
    if (channel->status != old && m_pSink)
      m_pSink->TbConfSink_OnUserVideoStatusChanged(aUser, channel->dev_type, id, old, channel->status);
  }
}

void CTBConfBusiness::OnUserVideoOn(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {
  // For device types 0 and 1 with the switch off, the channel takes over bit 0x4 from the user's
  // dwOperated, whether set or clear.
  if (aDevType < 2 && !m_confCfg.GetSwitch2())
    if (ROSTER_VIDEO_STATUS_EX* channel = aUser->FindChannel(aChannel))
      channel->dwOperated = (channel->dwOperated & ~0x4u) | (aUser->dwOperated & 0x4);
  if (m_pSink) m_pSink->OnUserVideoEnabled(aUser, aDevType, aChannel);
  m_mediaMgr.AnnounceVideoStream(*aUser, aChannel);
  m_mediaMgr._OnUserVideoEnabled(*aUser, aChannel);
}

// Mirrors OnUserVideoOn: the sink is told first, then the media manager. aLeft only reaches the
// sink.
void CTBConfBusiness::OnUserVideoOff(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel, bool aLeft) {
  if (m_pSink) m_pSink->OnUserVideoDisabled(aUser, aDevType, aChannel, aLeft);
  m_mediaMgr.AnnounceVideoStream(*aUser, aChannel);
  m_mediaMgr._OnUserVideoDisabled(*aUser, aChannel);
}
