// Synchronisation, meeting state, primary video, and the hand and bystander switches.

#include <cstring>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfEduEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduConfPrimaryVideoInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMeetingState.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSynchrInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoLayout.h"
#include "platform/network/RtTimeValue.h"

namespace {

// Each path identifies one shared value. The senders hand it to ModifyOrCreate or PathExists to
// find out how to write, then to _SendResourceUpdate.
const std::string kConfSynchrPath = "/MeetingMgr/ConfSynchr";
const std::string kSyncInfoPath = "/MeetingMgr/SyncInfo";
const std::string kPrimaryVideoPath = "/MeetingMgr/PrimaryVideo";
const std::string kMtgStatePath = "/MeetingMgr/MtgState";
const std::string kReqIntrctStatusPath = "/MeetingMgr/ReqIntrctStatus";

// Signed fields travel as unsigned and FromPdu casts them back, so -1 is sent as 0xFFFFFFFF and
// arrives as -1. A field added here needs its counterpart there, or it is lost on the way.
void ToPdu(const TBSYNCINFO& aInfo, CTBPduSynchrInfo& aPdu) {
  aPdu.nValue1 = static_cast<uint32_t>(aInfo.nValue1);
  aPdu.nModuleType = aInfo.nModuleType;
  aPdu.nDocId = static_cast<uint32_t>(aInfo.nDocId);
  aPdu.nPageId = static_cast<uint32_t>(aInfo.nPageId);
  aPdu.byValue1 = aInfo.byValue1;
  aPdu.byValue2 = aInfo.byValue2;
  aPdu.byValue3 = aInfo.byValue3;
  aPdu.nValue2 = static_cast<uint32_t>(aInfo.nValue2);
  aPdu.nValue3 = static_cast<uint32_t>(aInfo.nValue3);
  aPdu.nValue4 = static_cast<uint32_t>(aInfo.nValue4);
  aPdu.nValue5 = static_cast<uint32_t>(aInfo.nValue5);
  aPdu.sValue1 = aInfo.sValue1;
  aPdu.sValue2 = aInfo.sValue2;
  // Only zero or non-zero survives: an nFlag of 5 comes back from FromPdu as 1.
  aPdu.bFlag = aInfo.nFlag != 0;
}

TBSYNCINFO FromPdu(const CTBPduSynchrInfo& aPdu) {
  TBSYNCINFO info;
  info.nValue1 = static_cast<int32_t>(aPdu.nValue1);
  info.nModuleType = aPdu.nModuleType;
  info.nDocId = static_cast<int32_t>(aPdu.nDocId);
  info.nPageId = static_cast<int32_t>(aPdu.nPageId);
  info.byValue1 = aPdu.byValue1;
  info.byValue2 = aPdu.byValue2;
  info.byValue3 = aPdu.byValue3;
  info.nValue2 = static_cast<int32_t>(aPdu.nValue2);
  info.nValue3 = static_cast<int32_t>(aPdu.nValue3);
  info.nValue4 = static_cast<int32_t>(aPdu.nValue4);
  info.nValue5 = static_cast<int32_t>(aPdu.nValue5);
  info.sValue1 = aPdu.sValue1;
  info.sValue2 = aPdu.sValue2;
  info.nFlag = aPdu.bFlag ? 1 : 0;
  return info;
}

// Copies the bytes instead of casting the pointer, since the payload need not be aligned. The word
// is taken in host byte order, just as the senders write it, and the caller must have checked for
// at least 4 bytes.
uint32_t ReadWord(const uint8_t* aData) {
  uint32_t value = 0;
  std::memcpy(&value, aData, sizeof(value));
  return value;
}

}  // namespace

// For a bystander (0x4000) the argument is ignored: the local flag becomes 1, nothing is sent and
// the result is 0. Otherwise only the host may change the value, and a call that would change
// nothing returns -1.
int CTBConfBusiness::SendModifyConfSynchro(int bConfSynchr) {
  const uint32_t value = bConfSynchr ? 1 : 0;
  if (m_myUser.status & 0x4000) {
    m_bConfSynchr = 1;
    return 0;
  }
  if (!IsMeHost() || value == m_bConfSynchr) return -1;
  const uint8_t action = ModifyOrCreate(kConfSynchrPath);
  const int result = _SendResourceUpdate(3, action, 0, kConfSynchrPath, {}, 0, 0, 0, &value, sizeof(value));
  // After a successful send the local state is updated through the receive handler, with bRemote
  // 0, so own and remote changes follow the same rules.
  if (result != 0)
    TB_LOG_ERROR("CTBConfBusiness::SendModifyConfSynchro() - sdemp api failed,ret=" << result);
  else
    OnRecvConfSynchrModify(reinterpret_cast<const uint8_t*>(&value), sizeof(value), action, 0);
  if (IsFollowing()) ReplaySynchronisation();
  return result;
}

// Besides the host, a participant with m_bIsUserHost set may create the value as long as no host
// uid is known.
int CTBConfBusiness::SendCreateConfSynchro(int bConfSynchr) {
  const uint32_t value = bConfSynchr ? 1 : 0;
  if (m_myUser.status & 0x4000) {
    m_bConfSynchr = 1;
    return 0;
  }
  if (!(IsMeHost() || (m_uidHost == 0 && m_bIsUserHost)) || value == m_bConfSynchr) return -1;
  // An existing resource is left as it is and counts as success, so a value already set in the
  // meeting is not overwritten by this initial one.
  if (PathExists(kConfSynchrPath)) return 0;
  const int result = _SendResourceUpdate(3, 1, 0, kConfSynchrPath, {}, 0, 0, 0, &value, sizeof(value));
  if (result != 0)
    TB_LOG_ERROR("CTBConfBusiness::SendCreateConfSynchro() - sdemp api failed,ret=" << result);
  else
    OnRecvConfSynchrModify(reinterpret_cast<const uint8_t*>(&value), sizeof(value), 1, 0);
  return result;
}

// Accepts actions 1 and 3 with at least 4 bytes and drops a value that is already stored. The sink
// is told unless the change is a local create: SendCreateConfSynchro passes action 1 with bRemote
// 0 and so stays silent, while a local action 3 or a remote create is reported.
void CTBConfBusiness::OnRecvConfSynchrModify(const uint8_t* aData, uint32_t aLength, uint8_t aAction, int bRemote) {
  if (aLength == 0 || !aData) {
    TB_LOG_INFO("CTBConfBusiness::OnRecvConfSynchrModify--同步数据为空");
    return;
  }
  if ((aAction != 1 && aAction != 3) || aLength < 4) return;
  const uint32_t value = ReadWord(aData);
  TB_LOG_INFO("CTBConfBusiness::OnRecvConfSynchrModify - bConfSynchr -" << value);
  if (value == m_bConfSynchr) return;
  m_bConfSynchr = value;
  if ((aAction != 1 || bRemote) && m_pSink) m_pSink->OnRecvConfSynchrChanged();
}

// Returns 0 without sending for a null pointer or a participant who isn't the presenter, -1 before
// m_bMeetingFirstReady is set, and -2 if the info equals the stored one. Otherwise the result of
// the send is returned, and the local state changes only if that is 0.
int CTBConfBusiness::SetSyncInfo(const TBSYNCINFO* aInfo) {
  if (!aInfo || !IsMePresenter()) return 0;
  if (!m_bMeetingFirstReady) return -1;
  if (*aInfo == m_syncInfo) return -2;
  CTBPduSynchrInfo pdu;
  ToPdu(*aInfo, pdu);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const int result =
      _SendResourceUpdate(3, ModifyOrCreate(kSyncInfoPath), 0, kSyncInfoPath, {}, 0, 0, 0, archive.GetBuffer(),
                          archive.GetLength());
  if (result != 0) {
    TB_LOG_ERROR("CTBConfBusiness::SetSyncInfo() - sdemp api failed,ret=" << result);
    return result;
  }
  TBSYNCINFO info = *aInfo;
  if (m_pSink) {
    // The sink works on the local copy while m_syncInfo still holds the previous info; the new one
    // is stored after both calls.
    m_pSink->TbConfSink_OnSynchrChanged(&info, 0, 0);
    m_pSink->TbConfSink_OnSyncInfoChanged(&info);
  }
  m_syncInfo = info;
  TB_LOG_ERROR("CTBConfBusiness::SetSyncInfo() - current nModuleType=" << info.nModuleType << ",nDocId="
                                                                        << info.nDocId << ",nPageId=" << info.nPageId);
  return result;
}

// The info is stored for each receiver, but only a following participant passes it to the sink,
// even if it equals the previous one. Someone who isn't following therefore still has the latest
// position in m_syncInfo.
void CTBConfBusiness::OnRecvModifyActiveModule(const uint8_t* aData, uint32_t aLength) {
  if (!aData || aLength == 0) return;
  CTBMemArchive archive(const_cast<uint8_t*>(aData), aLength, false);
  CTBPduSynchrInfo pdu;
  pdu.SerializeFromArchive(archive);
  const TBSYNCINFO info = FromPdu(pdu);
  if (!(info == m_syncInfo)) m_syncInfo = info;
  if (IsFollowing() && m_pSink) {
    m_pSink->TbConfSink_OnSynchrChanged(&m_syncInfo, 0, 0);
    m_pSink->TbConfSink_OnSyncInfoChanged(&m_syncInfo);
  }
  TB_LOG_INFO("CTBConfBusiness::OnRecvModifyActiveModule().nModuleType=" << info.nModuleType << ",nDocId="
                                                                          << info.nDocId << ",nPageId=" << info.nPageId);
}

// Purely local: it sends nothing and leaves m_syncInfo untouched, handing the sink a copy of the
// caller's info.
int CTBConfBusiness::NotifySyncInfo(const TBSYNCINFO* aInfo) {
  if (!aInfo || !m_pSink) return 0;
  TBSYNCINFO info = *aInfo;
  m_pSink->TbConfSink_OnSynchrChanged(&info, 0, 0);
  m_pSink->TbConfSink_OnSyncInfoChanged(&info);
  return 0;
}

// Shared by the modify and create calls, which check the rights and the equality beforehand. It
// doesn't store the info itself.
int CTBConfBusiness::WritePrimaryVideo(const TBPrimaryVideoInfo& aInfo, uint8_t aAction) {
  CTBPduConfPrimaryVideoInfo pdu(aInfo.bPrimary != 0, aInfo.bDualStream != 0, aInfo.uidPrimary,
                                 aInfo.nPrimaryChannelId, aInfo.uidDualStream, aInfo.nDualStreamChannelId);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const int result =
      _SendResourceUpdate(3, aAction, 0, kPrimaryVideoPath, {}, 0, 0, 0, archive.GetBuffer(), archive.GetLength());
  if (result != 0) {
    TB_LOG_ERROR("CTBConfBusiness::SendModifyConfVideoPrimaryInfo() - send failed" << result);
    return result;
  }
  // The bytes just sent are fed to the receive handler, which updates m_primaryVideo, tells the
  // sink and sets the own primary flag. This has to wait for a successful send, otherwise the
  // local state would differ from that of the others.
  OnRecvModifyPrimaryVideo(archive.GetBuffer(), archive.GetLength());
  TB_LOG_INFO("CTBConfBusiness::SendModifyConfVideoPrimaryInfo() - info:"
              << aInfo.bPrimary << "," << aInfo.bDualStream << "," << aInfo.uidPrimary << ","
              << aInfo.nPrimaryChannelId << "," << aInfo.uidDualStream << "," << aInfo.nDualStreamChannelId);
  return 0;
}

// The role is checked before the pointer, so a participant who isn't host gets -2 even for null. A
// null or unchanged info gives the host -1.
int CTBConfBusiness::SendModifyConfVideoPrimaryInfo(const TBPrimaryVideoInfo* aInfo) {
  if (!IsMeHost()) return -2;
  if (!aInfo || *aInfo == m_primaryVideo) return -1;
  return WritePrimaryVideo(*aInfo, ModifyOrCreate(kPrimaryVideoPath));
}

int CTBConfBusiness::SendCreateConfVideoPrimaryInfo(const TBPrimaryVideoInfo* aInfo) {
  if (!(IsMeHost() || (m_uidHost == 0 && m_bIsUserHost))) return -2;
  if (!aInfo || *aInfo == m_primaryVideo) return -1;
  // Unlike SendCreateConfSynchro, an existing resource is reported to the caller, with 104, and
  // not as success.
  if (PathExists(kPrimaryVideoPath)) return 104;
  return WritePrimaryVideo(*aInfo, 1);
}

void CTBConfBusiness::OnRecvModifyPrimaryVideo(const uint8_t* aData, uint32_t aLength) {
  if (!aData || aLength == 0) return;
  CTBMemArchive archive(const_cast<uint8_t*>(aData), aLength, false);
  CTBPduConfPrimaryVideoInfo pdu;
  pdu.SerializeFromArchive(archive);
  TBPrimaryVideoInfo info;
  info.bPrimary = pdu.GetPrimaryFlag() ? 1 : 0;
  info.bDualStream = pdu.GetDualStreamFlag() ? 1 : 0;
  info.uidPrimary = pdu.GetPrimaryUid();
  info.nPrimaryChannelId = pdu.GetPrimaryChannel();
  info.uidDualStream = pdu.GetDualStreamUid();
  info.nDualStreamChannelId = pdu.GetDualStreamChannel();
  // An update equal to the stored info ends here, so getting the same info twice neither calls the
  // sink nor touches the own flag.
  if (info == m_primaryVideo) return;
  // The sink gets both states, so the old one is copied before it is overwritten.
  const TBPrimaryVideoInfo old = m_primaryVideo;
  m_primaryVideo = info;
  TB_LOG_INFO("conf_primary_video_info:" << info.bPrimary << " uid=" << info.uidPrimary << " channel id="
                                         << info.nPrimaryChannelId << " dual stream uid=" << info.uidDualStream
                                         << " dual channel=" << info.nDualStreamChannelId);
  if (m_pSink) m_pSink->TbConfSink_OnRecvModifyPrimaryVideo(&old, &m_primaryVideo);
  // The own flag depends only on the primary uid, so a new channel or dual stream of the same user
  // needs no more work. If the primary moves from uid 7 to uid 9, participant 7 clears its flag
  // and participant 9 sets it.
  if (old.uidPrimary == info.uidPrimary) return;
  if (IsMyUid(old.uidPrimary)) SetMyPrimaryVideoFlag(false);
  if (IsMyUid(info.uidPrimary)) SetMyPrimaryVideoFlag(true);
}

// An unchanged state is refused with -1 before the role is checked, so -2 means a real change
// asked for by someone other than the presenter.
int CTBConfBusiness::SendModifyMtgStatus(int aState) {
  const auto state = static_cast<uint32_t>(aState);
  if (state == m_eCs) return -1;
  if (!IsMePresenter()) return -2;
  const uint32_t old = m_eCs;
  m_eCs = state;
  CTBPduMeetingState pdu;
  pdu.SetState(static_cast<uint8_t>(state));
  // States 0 to 3 carry the stored timestamp, higher ones carry 0. For state 4 the receivers thus
  // store 0, while the local handler below is still given m_qwMtgStatusTimestamp.
  pdu.SetTimestamp(state <= 3 ? m_qwMtgStatusTimestamp : 0);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const int result = _SendResourceUpdate(3, ModifyOrCreate(kMtgStatePath), 0, kMtgStatePath, {}, 0, 0, 0,
                                         archive.GetBuffer(), archive.GetLength());
  if (result != 0) return result;
  if (m_pEduEvHandler) m_pEduEvHandler->OnMtgStatusChanged(old, state, m_qwMtgStatusTimestamp);
  // OnRecvModifyMtgStatus has no such log calls, so a start or stop is logged only by the
  // participant who made the change.
  if (state == 2) sdemp_conf_action_log(m_hConfHandle, "144", "LessonStart", "");
  if (state == 1) sdemp_conf_action_log(m_hConfHandle, "145", "LessonStop", "");
  return result;
}

// The timestamp is taken over only together with a new state. The presenter has already stored the
// state when sending it, so an update that repeats it is dropped here.
void CTBConfBusiness::OnRecvModifyMtgStatus(const uint8_t* aData, uint32_t aLength) {
  if (!aData || aLength == 0) return;
  CTBMemArchive archive(const_cast<uint8_t*>(aData), aLength, false);
  CTBPduMeetingState pdu;
  pdu.SerializeFromArchive(archive);
  if (pdu.GetState() == m_eCs) return;
  const uint32_t old = m_eCs;
  m_eCs = pdu.GetState();
  m_qwMtgStatusTimestamp = pdu.GetTimestamp();
  TB_LOG_INFO("OnRecvModifyMtgStatus: ecs_old=" << old << " m_eCs=" << m_eCs << " timestamp="
                                                << m_qwMtgStatusTimestamp);
  if (m_pEduEvHandler) m_pEduEvHandler->OnMtgStatusChanged(old, m_eCs, m_qwMtgStatusTimestamp);
}

// The status is sent as a bare 4-byte word without a PDU, which is what ReadWord expects on the
// receiving side. The handler is told only after a successful send.
int CTBConfBusiness::SendModifyReqIntrctStatus(uint32_t aStatus) {
  if (aStatus == m_dwReqIntrctStatus) return -1;
  if (!IsMePresenter()) return -2;
  const uint32_t old = m_dwReqIntrctStatus;
  m_dwReqIntrctStatus = aStatus;
  const int result = _SendResourceUpdate(3, ModifyOrCreate(kReqIntrctStatusPath), 0, kReqIntrctStatusPath, {}, 0, 0,
                                         0, &aStatus, sizeof(aStatus));
  if (result != 0) return result;
  if (m_pEduEvHandler) m_pEduEvHandler->OnReqIntrctStatusChanged(old, aStatus);
  return 0;
}

void CTBConfBusiness::OnRecvModifyReqIntrctStatus(const uint8_t* aData, uint32_t aLength) {
  if (!aData || aLength < 4) return;
  const uint32_t value = ReadWord(aData);
  if (value == m_dwReqIntrctStatus) return;
  const uint32_t old = m_dwReqIntrctStatus;
  m_dwReqIntrctStatus = value;
  if (m_pEduEvHandler) m_pEduEvHandler->OnReqIntrctStatusChanged(old, value);
}

// Only stores and logs the value; unlike the synchronisation flag, no sink or handler is told.
void CTBConfBusiness::OnRecvConfLockScreenModify(const uint8_t* aData, uint32_t aLength, uint8_t aAction) {
  if (aLength == 0 || !aData) {
    TB_LOG_INFO("CTBConfBusiness::OnRecvConfLockScreenModify--同步数据为空");
    return;
  }
  if ((aAction != 1 && aAction != 3) || aLength < 4) return;
  m_bLockScreen = ReadWord(aData);
  TB_LOG_INFO("CTBConfBusiness::OnRecvConfLockScreenModify - bConfLock -" << m_bLockScreen);
}

// The argument is reduced to 0 or 1 first, so 5 after 1 is no change. The presenter leads the
// synchronisation and doesn't follow it, so the sink is not told in that case.
void CTBConfBusiness::SetSynchrSuspended(int aSuspended) {
  const uint32_t value = aSuspended ? 1 : 0;
  if (value == m_bSynchrSuspended) return;
  m_bSynchrSuspended = value;
  if (!IsMePresenter() && m_pSink) m_pSink->OnRecvConfSynchrChanged();
}

// Host and presenter get 1 and no change. Raising a hand that is already up returns 0 but keeps
// the first timestamp, since the status stays the same and PublishMyStatusChange then does
// nothing.
int CTBConfBusiness::HandUp() {
  if (IsMeHost() || IsMePresenter()) return 1;
  const uint32_t old = m_myUser.status;
  m_myUser.status |= 0x4;
  if (m_myUser.status != old) {
    // The time is set before publishing, so that it is already in m_myUser when the roster data is
    // sent.
    const CRtTimeValue now = CRtTimeValue::GetTimeOfDay();
    m_myUser.dwHandupTimestamp = static_cast<uint32_t>(static_cast<uint64_t>(now.GetSec()) * 1000 + now.GetUsec() / 1000);
  }
  PublishMyStatusChange(old);
  return 0;
}

// Has no role check, unlike HandUp, so a participant who became host or presenter with the hand up
// can still lower it.
int CTBConfBusiness::HandDown() {
  const uint32_t old = m_myUser.status;
  m_myUser.status &= ~0x4u;
  PublishMyStatusChange(old);
  return 0;
}

// Returns 1 if the participant is no bystander. Clearing the bit doesn't restore the permissions
// that were withdrawn when it was set; they have to be granted anew.
int CTBConfBusiness::UpgradeToInteractive() {
  if (!(m_myUser.status & 0x4000)) return 1;
  const uint32_t old = m_myUser.status;
  m_myUser.status &= ~0x4000u;
  PublishMyStatusChange(old);
  return 0;
}

// Publishing the newly set bit leads to OnMyStatusChanged, which withdraws the audio and video
// permissions. If the bit was already set, nothing is sent.
int CTBConfBusiness::DowngradeToBystander() {
  const uint32_t old = m_myUser.status;
  m_myUser.status |= 0x4000;
  PublishMyStatusChange(old);
  return 0;
}

// Only the presenter may send; others get 1. Either pointer may be null, and that part of the PDU
// is then left unfilled.
int CTBConfBusiness::SendVideoSynchr(const TBVideoLayout* aLayout, const TBVideoLayout* aMosaic) {
  if (!IsMePresenter()) return 1;
  TB_LOG_INFO("CTBConfBusiness::SendVideoSynchr----视频同步----同步");
  CTBPduVideoLayout pdu;
  auto item = [](const TBVideoLayout::Cell& aCell) {
    CTBPduVideoLayoutItem result;
    result.uid = aCell.uid;
    result.channel_id = aCell.channelId;
    result.position = static_cast<int32_t>(aCell.position);
    result.value_a = aCell.valueA;
    result.value_b = aCell.valueB;
    result.value_c = aCell.valueC;
    return result;
  };
  if (aLayout) {
    pdu.SetLayoutValue1(aLayout->values[0]);
    pdu.SetLayoutValue2(aLayout->values[1]);
    pdu.SetLayoutValue3(aLayout->values[2]);
    pdu.SetLayoutValue4(aLayout->values[3]);
    for (const TBVideoLayout::Cell& cell : aLayout->cells) {
      // Empty cells are left out, and each item carries its own position, so gaps survive: cells
      // at positions 0 and 3 become two items that the receiver puts back at 0 and 3. A cell
      // without a uid still counts if valueA is set.
      if (!cell.uid && !cell.valueA) continue;
      TB_LOG_INFO("CTBConfBusiness::SendVideoSynchr()-uid," << cell.uid << ",chanel id," << cell.channelId << ",pos,"
                                                             << cell.position);
      pdu.AddPosition(item(cell));
    }
  }
  if (aMosaic) {
    for (const TBVideoLayout::Cell& cell : aMosaic->cells) {
      if (!cell.uid) continue;
      if (IsMyUid(cell.uid)) {
        // An own channel goes into the mosaic only if it exists and is sending (0x400). Cells of
        // other users are not checked against their status.
        const ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(static_cast<int32_t>(cell.channelId));
        if (!channel || !(channel->status & 0x400)) continue;
      }
      TB_LOG_INFO("CTBConfBusiness::SendVideoSynchr() mosaic-uid," << cell.uid << ",chanel id," << cell.channelId
                                                                    << ",pos," << cell.position);
      pdu.AddMosaicItem(item(cell));
    }
  }
  static const std::string kPath = "/MeetingMgr/VideoSynchr";
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const int result =
      _SendResourceUpdate(3, ModifyOrCreate(kPath), 2, kPath, {}, 0, 0, 0, archive.GetBuffer(), archive.GetLength());
  // Only the layout is remembered, and only once it was sent; the mosaic isn't kept.
  if (aLayout && result == 0) m_videoLayout = *aLayout;
  return 0;
}

// The layout is reset first, so an empty payload clears it and can still lead to a notification.
// Mosaic items in the PDU are not read here.
void CTBConfBusiness::OnRecvVideoSynchr(const uint8_t* aData, uint32_t aLength) {
  m_videoLayout = TBVideoLayout();
  if (aData && aLength) {
    CTBMemArchive archive(const_cast<uint8_t*>(aData), aLength, false);
    CTBPduVideoLayout pdu;
    pdu.SerializeFromArchive(archive);
    m_videoLayout.values[0] = pdu.GetLayoutValue1();
    m_videoLayout.values[1] = pdu.GetLayoutValue2();
    m_videoLayout.values[2] = pdu.GetLayoutValue3();
    m_videoLayout.values[3] = pdu.GetLayoutValue4();
    // Each cell gets its own index as position, so cells that no item fills are numbered as well.
    for (int i = 0; i < TBVideoLayout::kCells; ++i) m_videoLayout.cells[i].position = static_cast<uint32_t>(i);
    for (int32_t i = 0; i < pdu.GetPositionCount(); ++i) {
      const CTBPduVideoLayoutItem* item = pdu.GetPosition(i);
      // The position comes from the payload and is used as an index, so it must lie between 0 and
      // kCells - 1; other items are skipped. If two items name the same position, the later one
      // wins.
      if (item->position < 0 || item->position >= TBVideoLayout::kCells) continue;
      TBVideoLayout::Cell& cell = m_videoLayout.cells[item->position];
      cell.uid = item->uid;
      cell.valueA = item->value_a;
      cell.channelId = item->channel_id;
      cell.valueB = item->value_b;
      cell.valueC = item->value_c;
    }
  }
  // Bystanders are told even when they aren't following, but nobody is while m_bHasHost is unset.
  // The second argument 1 tells a layout change apart from the sync info calls above, which pass 0
  // there.
  if ((IsFollowing() || (m_myUser.status & 0x4000)) && m_pSink && m_bHasHost)
    m_pSink->TbConfSink_OnSynchrChanged(&m_syncInfo, 1, 0);
}
