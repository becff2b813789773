// The local devices' finer settings (picture size, faults, the dual stream, the scanner, device
// types) and whether the other participants' media are taken.

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"

namespace {

// The device type AddMcuVideoChannel gives to a channel it creates. CheckVideoReqQueue lets this
// type through without counting it against the video limit.
constexpr uint8_t kDualStream = 2;
constexpr uint8_t kVideoScanner = 5;

// Sets or clears the bits; true when that changed the value.
bool SetBits(uint32_t& aValue, uint32_t aBits, bool aOn) {
  const uint32_t old = aValue;
  // Several bits passed together count as one change: 0x420 with 0x600 cleared becomes 0x20 and
  // gives true, while 0x20 stays as it is and gives false.
  aValue = aOn ? (aValue | aBits) : (aValue & ~aBits);
  return aValue != old;
}

}  // namespace

// Returns 1 for an unknown channel, 2 when the size is already stored and 0 after a change. Only
// the last case sends the roster record, so repeated calls with one size cause no traffic.
int CTBConfBusiness::SetVideoResolution(int32_t aChannel, uint16_t aWidth, uint16_t aHeight) {
  const std::string values = std::to_string(aChannel) + ",width=" + std::to_string(aWidth) +
                             ",height=" + std::to_string(aHeight);
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!channel) {
    TB_LOG_INFO("CTBConfBusiness::SetVideoResolution() - can't find video info,channel_id=" << values);
    return 1;
  }
  if (channel->width == aWidth && channel->height == aHeight) {
    TB_LOG_INFO("CTBConfBusiness::SetVideoResolution() - exist the same video info,channel_id=" << values);
    return 2;
  }
  TB_LOG_INFO("CTBConfBusiness::SetVideoResolution()" << values);
  channel->width = aWidth;
  channel->height = aHeight;
  SendModifyMyRosterData();
  return 0;
}

// The fault bit 0x200000 changes only while the microphone bit 0x10, kept by SetAudioDevice, is
// set. The result is 0 in either case, so a caller can't tell the two apart.
int CTBConfBusiness::SetAudioDeviceFault(int aFault) {
  if (!(m_myUser.status & 0x10)) {
    TB_LOG_ERROR("CTBConfBusiness::SetVideoDeviceFault() - no device");
    return 0;
  }
  const uint32_t old = m_myUser.status;
  SetBits(m_myUser.status, 0x200000, aFault != 0);
  PublishMyStatusChange(old);
  return 0;
}

int CTBConfBusiness::SetVideoDeviceFault(int aFault, int32_t aChannel) {
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!channel) {
    TB_LOG_ERROR("CTBConfBusiness::SetVideoDeviceFault() - invalid channel" << aChannel);
    return 0;
  }
  if (!(channel->status & 0x20)) {
    TB_LOG_ERROR("CTBConfBusiness::SetVideoDeviceFault() - no device, channel" << aChannel);
    return 0;
  }
  // The earlier status must be read before SetBits runs, because PublishMyChannelChange compares
  // against it and sends nothing when both are equal.
  const uint32_t old = channel->status;
  SetBits(channel->status, 0x100000, aFault != 0);
  PublishMyChannelChange(*channel, old);
  return 0;
}

int CTBConfBusiness::AddMcuVideoChannel(int32_t aChannel) {
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!channel) {
    ROSTER_VIDEO_STATUS_EX added;
    added.dev_type = kDualStream;
    added.channel_id = aChannel;
    added.uid = m_myUser.uid;
    m_myUser.vecVideo.push_back(added);
    // Taken only after push_back, which may move the whole vector and would leave an earlier
    // pointer dangling.
    channel = &m_myUser.vecVideo.back();
  }
  // The status is replaced, not merged, so a channel that existed already loses its other bits.
  // 0xC20 marks it present (0x20), running (0x400) and subscribed by the host (0x800); bit 0x40000
  // follows the user's own status. A user status of 0x40010 gives 0x40C20.
  channel->status = 0xC20 | (m_myUser.status & 0x40000);
  channel->name = m_myUser.name;
  SendModifyMyRosterData();
  return 0;
}

int CTBConfBusiness::StopDualStream(int32_t aChannel) {
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!channel) {
    TB_LOG_INFO("CTBConfBusiness::StopDualStream() - invalid channel" << aChannel);
    return 0;
  }
  // Both the request (0x200) and the running bit (0x400) go. If neither was set there is nothing
  // to stop, and no record is sent.
  if (!SetBits(channel->status, 0x600, false)) return 0;
  // MyVideoOff works on a copy, so it doesn't depend on the entry staying in place in vecVideo
  // while the roster record is sent.
  const ROSTER_VIDEO_STATUS_EX stopped = *channel;
  SendModifyMyRosterData();
  MyVideoOff(stopped);
  return 0;
}

// Returns 1 for a null or the local user. An unknown channel still gives 0, since
// SetRemoteVideoTaken only logs it.
int CTBConfBusiness::AcceptRemoteVideo(CTBUserEx* aUser, int32_t aChannel) {
  if (!aUser || aUser == &m_myUser) return 1;
  SetRemoteVideoTaken(*aUser, aChannel, true);
  return 0;
}

int CTBConfBusiness::RejectRemoteVideo(CTBUserEx* aUser, int32_t aChannel) {
  if (!aUser) return 1;
  SetRemoteVideoTaken(*aUser, aChannel, false);
  return 0;
}

void CTBConfBusiness::SetRemoteVideoTaken(CTBUserEx& aUser, int32_t aChannel, bool aTaken) {
  ROSTER_VIDEO_STATUS_EX* channel = aUser.FindChannel(aChannel);
  if (!channel) {
    TB_LOG_INFO((aTaken ? "CTBConfBusiness::AcceptRemoteVideo() - invalid channel"
                        : "CTBConfBusiness::RejectRemoteVideo() - invalid channel")
                << aChannel);
    return;
  }
  // Bit 0x4 means refused, hence the inverted flag. SetBits stands first in the condition so that
  // the bit changes even without a sink; the sink hears only of real changes.
  if (SetBits(channel->dwOperated, 0x4, !aTaken) && m_pSink) {
    if (aTaken)
      m_pSink->TbConfSink_OnRemoteVideoAccepted(&aUser, aChannel);
    else
      m_pSink->TbConfSink_OnRemoteVideoRejected(&aUser, aChannel);
  }
  // Without per-channel acceptance a camera's refusal stands for the whole participant.
  if (m_confCfg.GetSwitch2() == 0 && channel->dev_type < 2) SetBits(aUser.dwOperated, 0x4, !aTaken);
}

// The refusal bit 0x2 lies on the local user, so there is one setting for all participants' audio.
// aUser is only handed on to the sink.
int CTBConfBusiness::AcceptRemoteAudio(CTBUserEx* aUser) {
  if (SetBits(m_myUser.dwOperated, 0x2, false) && m_pSink) m_pSink->TbConfSink_OnRemoteAudioAccepted(aUser);
  return 0;
}

int CTBConfBusiness::RejectRemoteAudio(CTBUserEx* aUser) {
  if (SetBits(m_myUser.dwOperated, 0x2, true) && m_pSink) m_pSink->TbConfSink_OnRemoteAudioRejected(aUser);
  return 0;
}

int CTBConfBusiness::SetVideoDeviceType(int32_t aChannel, uint8_t aDevType) {
  ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
  if (!channel || channel->dev_type == aDevType) return 0;
  channel->dev_type = aDevType;
  if (m_pSink) m_pSink->OnMyVideoStatusChanged(aDevType, aChannel, 0, 0);
  return 0;
}

int CTBConfBusiness::SetVideoScannerChannel(int aOn, int32_t aChannel) {
  if (aOn) {
    ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
    if (channel && channel->dev_type != kVideoScanner) {
      // The type changes before EnabledVideo runs, so that MyVideoOn already reports the channel
      // to the sink as a scanner.
      channel->dev_type = kVideoScanner;
      SendModifyMyRosterData();
      if (m_pSink) m_pSink->OnMyVideoStatusChanged(kVideoScanner, aChannel, 0, 0);
    }
    EnabledVideo(aChannel);
    // One scanner at a time: any other goes back to a camera.
    for (ROSTER_VIDEO_STATUS_EX& other : m_myUser.vecVideo) {
      if (other.channel_id == aChannel || other.dev_type != kVideoScanner) continue;
      other.dev_type = 0;
      if (m_pSink) m_pSink->OnMyVideoStatusChanged(0, other.channel_id, 0, 0);
    }
  } else {
    // Stopping comes before the type is reset: the sink is told that a scanner was disabled, and
    // StopMyVideo keeps mark 0x1000 for this type.
    StopVideo(aChannel, 0);
    ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(aChannel);
    if (channel && channel->dev_type == kVideoScanner) {
      channel->dev_type = 0;
      if (m_pSink) m_pSink->OnMyVideoStatusChanged(0, aChannel, 0, 0);
    }
  }
  // Sends the types as they stand at the end, including those of other channels reset in the loop
  // above.
  SendModifyMyRosterData();
  return 0;
}
