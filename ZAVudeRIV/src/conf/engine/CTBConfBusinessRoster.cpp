// The roster: the local node, other participants' nodes, telephone participants bound to a
// computer participant, the lookups and the local names.

#include <algorithm>
#include <cstring>
#include <memory>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/TBNameText.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "platform/sdemp/SdempUid.h"

namespace {

// Fewer entries than this and the roster logs each join.
constexpr size_t kSmallRoster = 100;

std::string RosterPath(const char* aSeqID) { return std::string("/roster/") + aSeqID; }

// Types 6, 7 and 8 feed m_nHardwareClientCount as users join and leave. HasHardwareTerminal is
// narrower and accepts 6 and 7 only, so a roster whose sole such client is of type 8 has a count
// of 1 while that method answers false.
bool IsHardware(uint16_t aClientType) { return aClientType == 6 || aClientType == 7 || aClientType == 8; }

}  // namespace

// Fills the PDU from m_myUser for both the create and the modify. It is not a pure read: without
// resolution and in industry version 2 it also rewrites m_myUser.nPrimaryChannelId, which is why
// the primary id goes into the PDU after the loop. Channels lacking status bit 0x20 are left out.
void CTBConfBusiness::BuildMyRosterPdu(CTBPduRoster& aPdu, bool aWithResolution) {
  aPdu = CTBPduRoster(m_myUser.uid, m_myUser.wClientType, m_myUser.weight, m_myUser.status, m_myUser.permission,
                      m_myUser.name, m_myUser.szPstnBindKey, m_myUser.szPhoneNum);
  aPdu.SetHeadPortrait(m_strHeadPortrait.c_str());
  aPdu.SetRegId(m_myUser.nRegId);
  aPdu.SetRegUsername(m_myUser.szRegUsername.c_str());
  aPdu.SetSex(m_myUser.nSex);
  aPdu.SetLevel(m_myUser.nLevel);
  for (const ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo) {
    if (!(channel.status & 0x20)) continue;
    // The last match wins: with channels 1 and 3 both carrying 0x400 and a dev_type below 2, the
    // primary becomes 3. With no match the former id stays.
    if (!aWithResolution && m_confCfg.GetIndustryVersion() == 2 && (channel.status & 0x400) && channel.dev_type < 2)
      m_myUser.nPrimaryChannelId = channel.channel_id;
    CTBPduRosterChannel item;
    item.dev_type = channel.dev_type;
    item.channel_id = static_cast<uint32_t>(channel.channel_id);
    item.status = static_cast<int32_t>(channel.status);
    item.name = channel.name;
    if (aWithResolution) {
      item.width = channel.width;
      item.height = channel.height;
    }
    aPdu.AddChannel(item);
  }
  aPdu.SetPrimaryChannelId(m_myUser.nPrimaryChannelId);
}

// Puts the local user's node into the tree and then settles the permissions for the role. The node
// is built first, so it carries the permission as it stood before ApplyRolePermissions. A node
// that already stands is logged but does not stop the write.
int CTBConfBusiness::SendCreateMyRosterData() {
  const std::string path = RosterPath(m_myUser.szSeqID);
  TB_LOG_INFO("CTBConfBusiness::SendCreateMyRosterData() - status" << m_myUser.status);
  CTBPduRoster pdu;
  BuildMyRosterPdu(pdu, true);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  if (PathExists(path)) TB_LOG_ERROR("create my roster failed, already exist");
  TB_LOG_INFO("本地用户加入：uid=" << m_myUser.uid << "," << m_myUser.szNameUtf8.c_str() << ","
                                   << m_myUser.szPstnBindKey.c_str());
  // The first argument is the data type, 3 being binary, and the second is the action: 1 creates,
  // 2 deletes, 3 modifies.
  const int result = _SendResourceUpdate(3, 1, 2, path, {}, 0, 0, 0, archive.GetBuffer(), archive.GetLength());
  TB_LOG_INFO("create my roster,size=" << archive.GetLength());
  if (result != 0) TB_LOG_ERROR("create my roster failed,nRet=" << result);
  ApplyRolePermissions();
  // SendModifyMyPermission takes the bits to remove first and the bits to add second. Here the
  // video permission 0x2 is dropped after the role rules have run, so it goes even if they granted
  // it.
  if (m_confCfg.GetIndustryVersion() == 2 && !IsMePresenter()) SendModifyMyPermission(0x2, 0);
  return result;
}

// The first matching role decides, so a host who is also presenter is handled as host and gets
// each bit still missing. Status 0x4000 is tested before 0x8000. In industry version 2 a user with
// neither bit and no role matches no branch and keeps the permission as it is. With 0x8000 there
// and an option value of 0x1, the result is 0x9.
void CTBConfBusiness::ApplyRolePermissions() {
  const bool classroom = m_confCfg.GetIndustryVersion() == 2;
  if (IsMeHost())
    SendModifyMyPermission(0, ~m_myUser.permission);
  else if (IsMePresenter())
    SetMyPermissionExactly(m_globalOption.presenter_permission);
  else if (m_myUser.status & 0x4000)
    SetMyPermissionExactly(classroom ? 0x18 : 0);
  else if (!classroom)
    SetMyPermissionExactly(m_globalOption.permission);
  else if (m_myUser.status & 0x8000)
    SetMyPermissionExactly(m_globalOption.permission | 0x8);
}

// Republishes the local record after a change. The send gates are refreshed before the readiness
// test, so they follow the new state even when the call then returns 1 without sending.
int CTBConfBusiness::SendModifyMyRosterData() {
  RefreshMediaSendGates();
  if (!m_bMeetingFirstReady) {
    TB_LOG_ERROR("CTBConfBusiness::SendModifyMyRosterData() - !m_bMeetingFirstReady");
    return 1;
  }
  CTBPduRoster pdu;
  BuildMyRosterPdu(pdu, false);
  TB_LOG_INFO("CTBConfBusiness::SendModifyMyRosterData() - status" << m_myUser.status << ",primary video id"
                                                                     << m_myUser.nPrimaryChannelId);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const std::string path = RosterPath(m_myUser.szSeqID);
  if (!PathExists(path)) TB_LOG_ERROR("modify my roster failed, not exist");
  const int result = _SendResourceUpdate(3, 3, 2, path, {}, 0, 0, 0, archive.GetBuffer(), archive.GetLength());
  if (result != 0) TB_LOG_ERROR("modify my roster failed,nRet=" << result);
  return result;
}

// Unpacks a roster node into aUser. Empty input returns false and leaves aUser as it was passed;
// both callers go by a uid of 0 rather than by the result. The uid and name must be set before the
// channels are read, because each channel copies the uid and an unnamed one borrows the user's
// name.
bool CTBConfBusiness::ReadRoster(const unsigned char* aData, uint32_t aLength, CTBUserEx& aUser) {
  if (!aData || aLength == 0) return false;
  CTBMemArchive archive(const_cast<unsigned char*>(aData), aLength, false);
  CTBPduRoster pdu;
  pdu.SerializeFromArchive(archive);
  aUser.SetUid(pdu.GetUid());
  aUser.weight = pdu.GetWeight();
  aUser.status = pdu.GetStatus();
  aUser.permission = pdu.GetPermissions();
  if (!pdu.GetName().empty()) aUser.SetName(pdu.GetName());
  aUser.wClientType = pdu.GetWClientType();
  aUser.SetBindKey(pdu.GetPstnBindKey());
  aUser.SetPhoneNum(pdu.GetPhoneNum());
  aUser.nPrimaryChannelId = pdu.GetPrimaryChannelId();
  aUser.nRegId = pdu.GetRegId();
  aUser.szRegUsername = pdu.GetRegUsername();
  aUser.nSex = pdu.GetSex();
  aUser.nLevel = pdu.GetLevel();
  aUser.headPortrait = pdu.GetHeadPortrait();
  for (int32_t i = 0; i < pdu.GetChannelCount(); ++i) {
    const CTBPduRosterChannel* item = pdu.GetChannel(i);
    ROSTER_VIDEO_STATUS_EX channel;
    channel.dev_type = item->dev_type;
    channel.channel_id = static_cast<int32_t>(item->channel_id);
    channel.status = static_cast<uint32_t>(item->status);
    channel.name = item->name.empty() ? aUser.name : item->name.substr(0, CTBUserEx::kNameUnits);
    channel.width = item->width;
    channel.height = item->height;
    channel.framerate = item->framerate;
    channel.uid = aUser.uid;
    if (channel.dev_type == 2) channel.status |= 0x800;
    AddUserVideo(aUser, channel);
  }
  // These status bits are derived here from the client type instead of being taken as sent. They
  // are set after the channel loop, so AddUserVideo sees the status as it was received.
  if (aUser.wClientType == 3) aUser.status |= 0x2000;
  // Type 5 loses 0x8000 and 0x4000 and always holds 0x8: a received 0xC110 becomes 0x0118, and the
  // next line makes it 0x10118.
  if (aUser.wClientType == 5) aUser.status = (aUser.status & ~0xC008u) | 0x8;
  if (aUser.wClientType != 1) aUser.status |= 0x10000;
  return true;
}

// Adds a channel or refreshes the one with the same id, and returns how many channels the user
// then has. A known channel takes only the status and the name; its size, frame rate and
// dwOperated flags stay. A new one starts with dwOperated at 0. User status 0x40000 is passed down
// to the channel in both cases.
int CTBConfBusiness::AddUserVideo(CTBUserEx& aUser, const ROSTER_VIDEO_STATUS_EX& aChannel) {
  ROSTER_VIDEO_STATUS_EX channel = aChannel;
  if (aUser.status & 0x40000) channel.status |= 0x40000;
  if (ROSTER_VIDEO_STATUS_EX* known = aUser.FindChannel(channel.channel_id)) {
    known->status = channel.status;
    known->name = channel.name;
  } else {
    channel.uid = aUser.uid;
    channel.dwOperated = 0;
    aUser.vecVideo.push_back(channel);
  }
  return static_cast<int>(aUser.vecVideo.size());
}

// Turns a created node into a heap record and hands it to the join path for its type. From there
// the user list, the PSTN list or both hold it, and _OnRosterDestroy frees it once neither does.
void CTBConfBusiness::_OnRosterCreate(const unsigned char* aData, uint32_t aLength) {
  CTBUserEx received;
  ReadRoster(aData, aLength, received);
  if (received.uid == 0) {
    TB_LOG_ERROR("新用户加入的uid=0");
    return;
  }
  // This test has to come before the own-uid return below, which would otherwise swallow the
  // takeover.
  if (received.wClientType == 9 && IsMyUid(received.uid)) {
    // Another client has taken over the local identity.
    m_bJoined = 0;
    Leave(0);
    if (m_pSink) m_pSink->TbConfSink_OnMeetingLeft(235, false);
    return;
  }
  // The local user's own node comes back to it; its record is the embedded one.
  if (IsMyUid(received.uid)) return;
  // A rejoining participant's node may be created again: one uid is one record, in any meeting.
  if (GetUserByUid(received.uid) || GetPstnUserByUid(received.uid)) {
    TB_LOG_ERROR("user has exist" << received.uid);
    return;
  }
  // Weight, status, permission and channels are not copied here. The join methods get them in the
  // received record, so that _OnUserJoin can compare them with the fresh record and report each as
  // a change.
  auto* user = new CTBUserEx();
  user->SetUid(received.uid);
  user->SetName(received.name);
  user->wClientType = received.wClientType;
  user->szPstnBindKey = received.szPstnBindKey;
  user->szPhoneNum = received.szPhoneNum;
  user->nPrimaryChannelId = received.nPrimaryChannelId;
  user->nRegId = received.nRegId;
  user->szRegUsername = received.szRegUsername;
  user->headPortrait = received.headPortrait;
  if (received.wClientType == 5)
    _OnPstnUserJoin(user, received);
  else
    _OnUserJoin(user, received);
}

// Lists a new participant, binds a waiting telephone to it and reports it. Telephone participants
// without a binder come through here too. Listeners hear of the join first, then of weight,
// permission, channels and status, and last that the information is complete.
void CTBConfBusiness::_OnUserJoin(CTBUserEx* aNew, const CTBUserEx& aReceived) {
  AddToUsers(aNew);
  if (IsHardware(aNew->wClientType)) ++m_nHardwareClientCount;
  if (aNew->wClientType == 1 && !aNew->pBindUser && !aNew->szPstnBindKey.empty()) {
    // The computer participant takes over the telephone with the same bind key. That telephone
    // leaves m_vecUsers and is reported as left, but stays in m_vecPstnUsers, where its later
    // updates and its delete still find it.
    if (CTBUserEx* pstn = FindUnboundPstnUser(aNew->szPstnBindKey)) {
      aNew->pBindUser = pstn;
      TB_LOG_INFO("CTBConfBusiness::_OnUserJoin---绑定uidBindPstn" << pstn->uid);
      if (m_pSink) {
        m_pSink->TbConfSink_OnPstnBindChanged(aNew, pstn, true);
        m_pSink->TbConfSink_OnUserLeft(pstn, false);
      }
      RemoveFromUsers(pstn);
    }
  } else if (aNew->wClientType == 5 && IsMeHost()) {
    SendMsgToPeer(52, aNew, 0, 0, 0, nullptr);
  }
  // These three bits are set ahead of the join event, so a listener already sees them on the new
  // record. The rest of the status follows through OnUserStatusChanged.
  aNew->status |= aReceived.status & 0xE000;
  if (m_vecUsers.size() < kSmallRoster)
    TB_LOG_INFO("新用户加入：uid=" << aNew->uid << "," << aNew->szNameUtf8.c_str());
  if (m_pSink) m_pSink->TbConfSink_OnUserJoined(aNew);
  if (aReceived.weight != aNew->weight) {
    const uint8_t old = aNew->weight;
    aNew->weight = aReceived.weight;
    if (m_pSink) m_pSink->TbConfSink_OnUserWeightChanged(aNew, old);
  }
  if (aReceived.permission != aNew->permission) OnUserPermissionChanged(aNew, aReceived.permission);
  OnUserChannelsChanged(aNew, aReceived);
  OnUserStatusChanged(aNew, aReceived.status);
  if (m_pSink) m_pSink->TbConfSink_OnUserInfoComplete(aNew);
}

// A telephone participant goes into the PSTN list in every case. It enters m_vecUsers as well only
// while it is unbound; once bound, its computer participant stands for it there.
void CTBConfBusiness::_OnPstnUserJoin(CTBUserEx* aNew, const CTBUserEx& aReceived) {
  AddToPstnUsers(aNew);
  CTBUserEx* binder = aNew->szPstnBindKey.empty() ? nullptr : FindUnboundComputerUser(aNew->szPstnBindKey);
  if (!binder) {
    _OnUserJoin(aNew, aReceived);
    return;
  }
  TB_LOG_INFO("PSTN新用户加入：uid=" << aNew->uid << "," << aNew->szNameUtf8.c_str() << ","
                                     << aNew->szPstnBindKey.c_str());
  aNew->weight = aReceived.weight;
  aNew->status = aReceived.status;
  aNew->permission = aReceived.permission;
  TB_LOG_INFO("find bind user" << binder->szNameUtf8.c_str());
  if (!m_myUser.szPstnBindKey.empty() && m_myUser.szPstnBindKey == aNew->szPstnBindKey) {
    // In VoIP mode 1 the sink may report that VoIP is not in use. The telephone then joins as a
    // separate participant, gets message 33 and no binding is made.
    if (m_confCfg.GetVoipMode() == 1 && m_pSink && !m_pSink->TbConfSink_IsUseVoip()) {
      TB_LOG_ERROR("CTBConfBusiness::_OnRosterCreate--呼入绑定用户不选择voip");
      _OnUserJoin(aNew, aReceived);
      SendMsgToPeer(33, aNew, 0, 0, 0, nullptr);
      TB_LOG_INFO("CTBConfBusiness::_OnPstnUserJoin---remove bind--- uidBindPstn" << aNew->uid);
      return;
    }
    // The call replaces VoIP as the local audio path. The mode is set to 2, so a later call with
    // this key does not meet the mode 1 question again while that value stands.
    StopUseVoipAudioMode();
    StartUsePstnAudioMode();
    m_confCfg.SetVoipMode(2);
  }
  OnUserStatusChanged(aNew, aReceived.status);
  if (binder == &m_myUser) {
    // The telephone is sent 1 if the local user holds the audio permission 0x1, and 2 if not.
    SendMsgToPeer((m_myUser.permission & 0x1) ? 1 : 2, aNew, 0, 0, 0, nullptr);
    SendMsgToPeer(52, aNew, 0, 0, 0, nullptr);
  }
  binder->pBindUser = aNew;
  TB_LOG_INFO("CTBConfBusiness::_OnPstnUserJoin---绑定uidBindPstn" << aNew->uid);
  if (m_pSink) m_pSink->TbConfSink_OnPstnBindChanged(binder, aNew, true);
  if (binder == &m_myUser) {
    // The local record takes the telephone's number and is published again, so that other
    // participants can pick the number up in _OnUserReplace.
    m_myUser.SetPhoneNum(aNew->szPhoneNum);
    SendModifyMyRosterData();
  }
}

// Handles a changed node. The local user's own node is ignored because m_myUser is the source it
// was built from; taking it back could undo a newer local change.
void CTBConfBusiness::_OnRosterReplace(const unsigned char* aData, uint32_t aLength) {
  CTBUserEx received;
  ReadRoster(aData, aLength, received);
  if (received.uid == 0) {
    TB_LOG_ERROR("用户更新的uid=0");
    return;
  }
  TB_LOG_INFO("CTBConfBusiness::_OnRosterReplace() - uid=" << received.uid << ",status=" << received.status);
  if (IsMyUid(received.uid)) return;
  if (received.wClientType == 5)
    _OnPstnUserReplace(received);
  else
    _OnUserReplace(received);
}

// Compares the received record with the known one field by field and reports the differences. For
// weight, name and client type the new value is stored before the event, so a listener reads the
// current state and gets the old weight or type as an argument. An empty name does not erase the
// known one.
void CTBConfBusiness::_OnUserReplace(const CTBUserEx& aReceived) {
  CTBUserEx* user = GetUserByUid(aReceived.uid);
  if (!user) return;
  if (aReceived.weight != user->weight) {
    const uint8_t old = user->weight;
    user->weight = aReceived.weight;
    if (m_pSink) m_pSink->TbConfSink_OnUserWeightChanged(user, old);
  }
  if (aReceived.permission != user->permission) OnUserPermissionChanged(user, aReceived.permission);
  if (!aReceived.name.empty() && aReceived.name != user->name) {
    user->SetName(aReceived.name);
    if (m_pSink) m_pSink->TbConfSink_OnUserNickNameChanged(user);
  }
  if (aReceived.wClientType != user->wClientType) {
    const uint16_t old = user->wClientType;
    user->wClientType = aReceived.wClientType;
    if (m_pSink) m_pSink->TbConfSink_OnUserClientTypeChanged(user, old);
  }
  OnUserChannelsChanged(user, aReceived);
  OnUserStatusChanged(user, aReceived.status);
  // The key is only stored. Matching by key happens in the join methods, so a new key here does
  // not bind a telephone by itself.
  user->SetBindKey(aReceived.szPstnBindKey);
  user->SetPhoneNum(aReceived.szPhoneNum);
}

// Updates a telephone participant in one of three ways. A changed bind key is played as a leave
// and a new join of the same record; an unbound one is updated like a normal user; a bound one is
// absent from m_vecUsers and is therefore updated here.
void CTBConfBusiness::_OnPstnUserReplace(const CTBUserEx& aReceived) {
  CTBUserEx* pstn = GetPstnUserByUid(aReceived.uid);
  if (!pstn) {
    TB_LOG_ERROR("can't find pstn user" << aReceived.uid);
    return;
  }
  CTBUserEx* binder = FindBinderOf(pstn);
  if (aReceived.szPstnBindKey != pstn->szPstnBindKey) {
    // The record is unbound and taken off both lists before the new key is set. _OnPstnUserJoin
    // adds it to the PSTN list again, so leaving it there would list it twice. The record itself
    // is kept, not freed.
    _OnPstnUserDestroy(pstn, false);
    RemoveFromPstnUsers(pstn);
    RemoveFromUsers(pstn);
    TB_LOG_INFO("PSTN用户离开：uid=" << pstn->uid << "," << pstn->szNameUtf8.c_str());
    TB_LOG_INFO("PSTN用户绑定码修改，从用户列表界面移除：uid=" << pstn->uid << "," << pstn->szNameUtf8.c_str());
    if (m_pSink) m_pSink->TbConfSink_OnUserLeft(pstn, false);
    pstn->SetBindKey(aReceived.szPstnBindKey);
    TB_LOG_INFO("CTBConfBusiness::_OnPstnUserReplace() - szPstnBindKey" << pstn->szPstnBindKey.c_str());
    _OnPstnUserJoin(pstn, aReceived);
    return;
  }
  if (!binder) {
    _OnUserReplace(aReceived);
    return;
  }
  if (aReceived.weight != pstn->weight) {
    const uint8_t old = pstn->weight;
    pstn->weight = aReceived.weight;
    if (m_pSink) m_pSink->TbConfSink_OnUserWeightChanged(pstn, old);
  }
  if (aReceived.permission != pstn->permission) OnUserPermissionChanged(pstn, aReceived.permission);
  OnUserStatusChanged(pstn, aReceived.status);
  pstn->SetName(aReceived.name);
  if (m_pSink) m_pSink->TbConfSink_OnPstnBindChanged(binder, pstn, true);
}

// Removes a participant and frees its record. An unbound telephone is on both lists and passes
// through both halves; a bound one ends in the first. An unknown uid also returns 0.
int CTBConfBusiness::_OnRosterDestroy(TBUserID aUid, bool bCloseConference, bool aRestoreBound) {
  if (CTBUserEx* pstn = GetPstnUserByUid(aUid)) {
    RemoveFromPstnUsers(pstn);
    TB_LOG_INFO("PSTN用户离开：uid=" << pstn->uid << "," << pstn->szNameUtf8.c_str());
    // The binding is undone before the record is freed, so the binder is not left pointing at it.
    // Taking it off the PSTN list first does no harm, since the binder is found by walking
    // m_vecUsers.
    _OnPstnUserDestroy(pstn, true);
    // A bound telephone participant was held only in this list (its leaving the roster was
    // reported when it was bound): its record goes now.
    if (!GetUserByUid(aUid)) {
      delete pstn;
      return 0;
    }
  }
  CTBUserEx* user = GetUserByUid(aUid);
  // The local record is embedded in the business object: a delete of the local node changes nothing.
  if (!user || user == &m_myUser) return 0;
  bool videoWasActive = false;
  // Running media is switched off and reported while the user is still listed, and then each
  // present device is reported as removed.
  for (ROSTER_VIDEO_STATUS_EX& channel : user->vecVideo) {
    if (channel.status & 0x400) {
      channel.status &= ~0x400u;
      OnUserVideoOff(user, channel.dev_type, channel.channel_id, true);
      videoWasActive = true;
    }
    if (channel.status & 0x200) videoWasActive = true;
    if (channel.status & 0x20) {
      channel.status &= ~0x20u;
      if (m_pSink) m_pSink->TbConfSink_OnUserVideoDeviceRemove(user, channel.dev_type, channel.channel_id);
    }
  }
  // Read before 0x100 is cleared below. With status 0x110 this is true, and the audio requests are
  // checked again although the bit is gone by then.
  const bool audioWasActive = user->status & 0x180;
  if (user->status & 0x100) {
    user->status &= ~0x100u;
    if (m_pSink) m_pSink->OnUserAudioDisabled(user, true);
  }
  if (user->status & 0x10) {
    user->status &= ~0x10u;
    if (m_pSink) m_pSink->TbConfSink_OnUserAudioDeviceRemove(user);
  }
  RemoveFromUsers(user);
  // The rechecks wait until the user is out of m_vecUsers, so that the leaver is no longer found
  // among the listed users.
  if (videoWasActive) RecheckVideoRequests();
  if (audioWasActive) RecheckAudioRequests();
  // When the leaver was presenter, the local host takes the role, provided the meeting is still
  // joined.
  if (m_bJoined && IsPresenterUid(aUid) && IsMeHost() && !IsMePresenter()) TakePresenter();
  TB_LOG_INFO((user->wClientType == 5 ? "PSTN用户离开：uid=" : "用户离开：uid=") << user->uid << ","
                                                                               << user->szNameUtf8.c_str());
  if (m_pSink) m_pSink->TbConfSink_OnUserLeft(user, bCloseConference);
  if (IsHardware(user->wClientType)) --m_nHardwareClientCount;
  // The telephone outlives its computer participant: it returns to m_vecUsers and is reported as
  // joined again. Without aRestoreBound it stays in the PSTN list alone.
  if (CTBUserEx* bound = user->pBindUser; bound && aRestoreBound) {
    AddToUsers(bound);
    if (m_pSink) m_pSink->TbConfSink_OnUserJoined(bound);
  }
  // An unbound telephone participant is also held in the PSTN list until its own delete.
  if (!GetPstnUserByUid(aUid)) delete user;
  return 0;
}

// Undoes a binding from the binder's side and returns at once if there is none. It neither unlists
// nor frees the telephone, and it reads its status and permission, so the caller must still hold
// the record. bLocal is true for a deleted node and false for a changed key.
void CTBConfBusiness::_OnPstnUserDestroy(CTBUserEx* aPstn, bool bLocal) {
  CTBUserEx* binder = FindBinderOf(aPstn);
  if (!binder) return;
  if (binder == &m_myUser) {
    StartUseVoipAudioMode(0);
    if (aPstn->status & 0x100) ReqAudio();
  }
  binder->pBindUser = nullptr;
  binder->szPhoneNum.clear();
  if (bLocal && binder == &m_myUser) {
    m_myUser.dwOperated &= ~0x2u;
    TB_LOG_INFO("CTBConfBusiness::_OnPstnUserDestroy() - remove TB_USER_OPERATION_AUDIO_ENABLED");
    const uint32_t audio = aPstn->permission & 0x1;
    // The telephone's audio permission passes to the local user: held, the call is (0, 1) and adds
    // the bit; not held, it is (1, 0) and removes it.
    SendModifyMyPermission(audio ? 0 : 0x1, audio);
    // A telephone with 0x100 or 0x80 set had audio running or asked for, so the local user asks
    // for audio in its place; otherwise local audio is stopped.
    if (aPstn->status & 0x180)
      ReqAudio();
    else
      StopAudio();
  }
  if (m_pSink) m_pSink->TbConfSink_OnPstnBindChanged(binder, aPstn, false);
}

// The first match in list order wins, so two computers sharing a key are served in the order they
// were listed. Callers rule out an empty key beforehand, as it would match users who have none.
CTBUserEx* CTBConfBusiness::FindUnboundComputerUser(const std::string& aBindKey) {
  for (CTBUserEx* user : m_vecUsers)
    if (user->wClientType == 1 && !user->pBindUser && user->szPstnBindKey == aBindKey) return user;
  return nullptr;
}

CTBUserEx* CTBConfBusiness::FindUnboundPstnUser(const std::string& aBindKey) {
  for (CTBUserEx* pstn : m_vecPstnUsers)
    if (pstn->wClientType == 5 && pstn->szPstnBindKey == aBindKey && !FindBinderOf(pstn)) return pstn;
  return nullptr;
}

// A binding is stored only as pBindUser on the computer side. The way back is this walk over
// m_vecUsers, so it finds a binder only while that user is listed.
CTBUserEx* CTBConfBusiness::FindBinderOf(const CTBUserEx* aPstn) {
  for (CTBUserEx* user : m_vecUsers)
    if (user->pBindUser == aPstn) return user;
  return nullptr;
}

// Clears out the telephone participants. Each is unlisted before its delete, because unlisting
// reads its uid, and the vector and the index are emptied together so neither keeps a freed
// pointer.
void CTBConfBusiness::DropPstnUsers() {
  for (CTBUserEx* pstn : m_vecPstnUsers) {
    RemoveFromUsers(pstn);
    if (IsOwned(pstn)) delete pstn;
  }
  m_vecPstnUsers.clear();
  m_pstnUsersByUid.clear();
  m_myUser.pBindUser = nullptr;
}

// m_vecUsers keeps the order and the index serves lookups by uid. Records that IsOwned rejects are
// not indexed; GetUserByUid answers the local uid with m_myUser without consulting the index.
void CTBConfBusiness::AddToUsers(CTBUserEx* aUser) {
  m_vecUsers.push_back(aUser);
  if (IsOwned(aUser)) m_usersByUid[aUser->uid] = aUser;
}

void CTBConfBusiness::AddToPstnUsers(CTBUserEx* aUser) {
  m_vecPstnUsers.push_back(aUser);
  m_pstnUsersByUid[aUser->uid] = aUser;
}

namespace {

// Takes a record off a list and its index without freeing it. The index entry goes only if it
// points to this very record, so another record under the same uid keeps its entry. A record that
// is not listed changes nothing.
void Unlist(std::vector<CTBUserEx*>& aList, std::unordered_map<TBUserID, CTBUserEx*>& aIndex,
            const CTBUserEx* aUser) {
  aList.erase(std::remove(aList.begin(), aList.end(), aUser), aList.end());
  if (auto found = aIndex.find(aUser->uid); found != aIndex.end() && found->second == aUser) aIndex.erase(found);
}

}  // namespace

void CTBConfBusiness::RemoveFromUsers(const CTBUserEx* aUser) { Unlist(m_vecUsers, m_usersByUid, aUser); }

void CTBConfBusiness::RemoveFromPstnUsers(const CTBUserEx* aUser) {
  Unlist(m_vecPstnUsers, m_pstnUsersByUid, aUser);
}

CTBUserEx* CTBConfBusiness::GetUserByIndex(uint32_t aIndex) {
  return aIndex < m_vecUsers.size() ? m_vecUsers[aIndex] : nullptr;
}

// Uid 0 finds nobody, and the local user counts as absent while the list is empty.
CTBUserEx* CTBConfBusiness::GetUserByUid(int aUid) {
  if (aUid == 0) return nullptr;
  if (IsMyUid(aUid)) return m_vecUsers.empty() ? nullptr : &m_myUser;
  const auto found = m_usersByUid.find(static_cast<TBUserID>(aUid));
  // The uid may be narrowed for the lookup. Comparing the key with the full value keeps a number
  // outside the key's range from matching some other user.
  return found != m_usersByUid.end() && found->first == aUid ? found->second : nullptr;
}

CTBUserEx* CTBConfBusiness::GetPstnUserByUid(int aUid) {
  const auto found = m_pstnUsersByUid.find(static_cast<TBUserID>(aUid));
  return found != m_pstnUsersByUid.end() && found->first == aUid ? found->second : nullptr;
}

CTBUserEx* CTBConfBusiness::GetUserBySeqID(const char* aSeqID) {
  if (!aSeqID) {
    TB_LOG_ERROR("CTBConfBusiness::GetUserBySeqID() - NULL == pszSeqID");
    return nullptr;
  }
  // Only the first three characters count, so "abcd" finds the user whose id is "abc".
  for (CTBUserEx* user : m_vecUsers)
    if (user && std::strncmp(user->szSeqID, aSeqID, 3) == 0) return user;
  return nullptr;
}

CTBUserEx* CTBConfBusiness::GetUserByName(const char16_t* aName) {
  if (!aName) {
    TB_LOG_ERROR("CTBConfBusiness::GetUserByName() - NULL == pszName");
    return nullptr;
  }
  const std::u16string_view name(aName);
  for (CTBUserEx* user : m_vecUsers)
    if (user && user->name == name) return user;
  return nullptr;
}

CTBUserEx* CTBConfBusiness::GetBindUserBySeqID(const char* aSeqID) {
  if (!aSeqID) return nullptr;
  CTBUserEx* pstn = GetPstnUserByUid(DecodeUid(aSeqID));
  return pstn ? FindBinderOf(pstn) : nullptr;
}

bool CTBConfBusiness::IsMySeqID(const char* aSeqID) { return IsMyUid(aSeqID ? DecodeUid(aSeqID) : 0); }

bool CTBConfBusiness::HasHardwareTerminal() {
  return std::any_of(m_vecUsers.begin(), m_vecUsers.end(),
                     [](const CTBUserEx* aUser) { return aUser->wClientType == 6 || aUser->wClientType == 7; });
}

void CTBConfBusiness::SetRegUserName(const char* aName) { m_myUser.szRegUsername = aName ? aName : ""; }

void CTBConfBusiness::SetMyName(const char16_t* aName) {
  if (!aName) return;
  m_myUser.SetName(aName);
  m_strMyName = m_myUser.szNameUtf8;
}

int CTBConfBusiness::SetMyNickName(const char* aName) {
  if (!aName) return 0;
  // The name is cut before the comparison. Otherwise setting the same overlong name twice would
  // differ from the stored cut form and publish the roster again.
  const std::u16string name = TBNameText::FromUtf8(aName).substr(0, CTBUserEx::kNameUnits);
  if (name == m_myUser.name) return 0;
  SetMyName(name.c_str());
  if (m_pSink) {
    m_pSink->TbConfSink_OnMyNickNameChanged(m_strMyName.c_str());
    // The cameras are counted ahead of the renaming, because the first channel's name already
    // depends on the total.
    size_t cameras = 0;
    for (const ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo)
      cameras += (channel.status & 0x20) && channel.dev_type < 2;
    for (ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo) {
      std::string text = m_strMyName;
      // With the switch on and two cameras, 1 and 2, the name "Ann" gives "Ann-1" and "Ann-2". A
      // single camera, or a channel with dev_type 2 or more, is just "Ann".
      if (channel.dev_type < 2 && m_confCfg.GetSwitch2() && cameras >= 2) text += "-" + std::to_string(channel.channel_id);
      channel.name = TBNameText::FromUtf8(text).substr(0, CTBUserEx::kNameUnits);
      m_pSink->TbConfSink_OnUserVideoNameChanged(&m_myUser, channel.channel_id);
    }
  }
  SendModifyMyRosterData();
  return 0;
}
