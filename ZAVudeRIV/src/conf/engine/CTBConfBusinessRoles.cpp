// Host, presenter, application-share sponsor and the meeting-wide option.

#include <cstdio>
#include <cstring>
#include <string>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/CSdempWrapper.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/TBPermissionModules.h"

namespace {

constexpr uint8_t kTopProcess = 0x20;
const std::string kGlobalOptionPath = "/MeetingMgr/GlobalOption";

bool MayHoldRole(const CTBUserEx& aUser) {
  return aUser.wClientType == 1 || aUser.wClientType == 3 || aUser.wClientType == 4;
}

// A text for a stored procedure's argument: quotes and backslashes are escaped, control
// characters dropped, so that no text can end the argument.
std::string QuotedArgument(const std::string& aText) {
  std::string quoted;
  for (const char c : aText) {
    // The cast matters where char is signed: bytes of 0x80 and above in UTF-8 text would be
    // negative and be dropped as control characters.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    if (c == '"' || c == '\\' || c == '\'') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted;
}

}  // namespace

// The node holds three bytes: the first two characters of the sequence id and a terminator. The
// second character is read only when the first is not the terminator, so an empty id gives three
// zero bytes.
int CTBConfBusiness::WriteRoleNode(const char* aPath, const CTBUserEx& aUser) {
  const char block[3] = {aUser.szSeqID[0], aUser.szSeqID[0] ? aUser.szSeqID[1] : '\0', '\0'};
  return _SendResourceUpdate(3, ModifyOrCreate(aPath), kTopProcess, aPath, {}, 0, 0, 0, block, sizeof(block));
}

// Returns 1 for a null user or the current host, 2 for a client type that may not hold the role,
// and 0 otherwise, even if nothing was written. m_uidHost stays as it is here; OnRecvModifyHost
// changes it.
int CTBConfBusiness::SetHost(CTBUserEx* aUser, int bMyAction) {
  if (!aUser || aUser->uid == m_uidHost) return 1;
  if (!MayHoldRole(*aUser)) return 2;
  TB_LOG_INFO("CTBConfBusiness::SetHost() - uid,bMyAction" << aUser->uid << "," << bMyAction);
  if (bMyAction)
    sdemp_conf_action_log(m_hConfHandle, "1", "HostChange",
                          (std::to_string(m_uidHost) + "," + std::to_string(aUser->uid)).c_str());
  // While another user is host and can be found, this client does not write the node. It can only
  // ask for the role for itself, with message 15; for another user nothing is sent. A host uid
  // that is no longer found falls through to the direct write. The comparison is by address, so
  // callers must pass m_myUser itself and not a copy.
  if (!IsMeHost() && m_uidHost != 0) {
    if (CTBUserEx* host = GetUserByUid(m_uidHost)) {
      if (aUser == &m_myUser) {
        SendMsgToPeer(15, host, m_myUser.uid, 0, 0, nullptr);
        TB_LOG_INFO("SdempWrapper_send_to_peer - host取回权限" << m_strMyName.c_str());
      }
      return 0;
    }
  }
  // The sink is told before the write, while m_uidHost still holds the old host.
  if (m_pSink) m_pSink->TbConfSink_OnHostChanging(m_uidHost, aUser->uid);
  WriteRoleNode("/MeetingMgr/Host", *aUser);
  return 0;
}

int CTBConfBusiness::SetPresenter(CTBUserEx* aUser, int bMyAction) {
  if (!aUser || aUser->uid == m_uidPresenter) return 1;
  if (!MayHoldRole(*aUser)) return 2;
  if (bMyAction)
    sdemp_conf_action_log(m_hConfHandle, "2", "PresenterChange",
                          (std::to_string(m_uidPresenter) + "," + std::to_string(aUser->uid)).c_str());
  // With another user as host, only the current presenter may ask for a change, by message 16 with
  // the new uid; for others the call ends with 0 and no message. Without a host that can be found,
  // the node is written directly.
  if (CTBUserEx* host = GetUserByUid(m_uidHost); host && !IsMeHost()) {
    if (IsMePresenter()) {
      SendMsgToPeer(16, host, aUser->uid, 0, 0, nullptr);
      TB_LOG_INFO("SdempWrapper_send_to_peer - presenter设置其他人为presenter" << aUser->szNameUtf8.c_str());
    }
    return 0;
  }
  if (m_pSink) m_pSink->TbConfSink_OnPresenterChanging(m_uidPresenter, aUser->uid);
  WriteRoleNode("/MeetingMgr/Presenter", *aUser);
  return 0;
}

int CTBConfBusiness::ChangeHost(CTBUserEx* aUser, int bPassPresenter) {
  if (!aUser || aUser->uid == m_uidHost) return 1;
  // The presenter role goes first, while this client may still be host and can write that node
  // itself. After the host change it would have to ask the new host.
  if (bPassPresenter && IsMePresenter()) SetPresenter(aUser);
  SetHost(aUser);
  return 0;
}

// A null user sends action 2 without data and returns 1, the same value as for an unchanged
// sponsor. Only type 1 is accepted, a narrower rule than MayHoldRole.
int CTBConfBusiness::SetASSponsor(CTBUserEx* aUser) {
  static const std::string kPath = "/MeetingMgr/ASSponsor";
  if (!aUser) {
    _SendResourceUpdate(3, 2, kTopProcess, kPath, {}, 0, 0, 0, nullptr, 0);
    return 1;
  }
  if (aUser->uid == m_uidASSponsor) return 1;
  if (aUser->wClientType != 1) return 2;
  const char block[3] = {aUser->szSeqID[0], aUser->szSeqID[1], '\0'};
  return _SendResourceUpdate(3, ModifyOrCreate(kPath), kTopProcess, kPath, {}, 0, 0, 0, block, sizeof(block));
}

// Action 3 writes the node whether or not it exists; action 1 only creates it and returns 104 if
// it is there. So (3, 1) on an absent node becomes action 1 with kind 0, which makes
// OnRecvModifyGlobalOption take over the whole record instead of one field.
int CTBConfBusiness::_ModifyGlobalOptionResNode(int nAction, int nChangeKind) {
  uint8_t action = static_cast<uint8_t>(nAction);
  uint32_t kind = 0;
  const bool exists = PathExists(kGlobalOptionPath);
  if (nAction == 3) {
    action = exists ? 3 : 1;
    kind = exists ? static_cast<uint32_t>(nChangeKind) : 0;
  } else if (nAction == 1 && exists) {
    TB_LOG_ERROR("CTBConfBusiness::_ModifyGlobalOptionResNode() - failed,SDEMP_ERROR_RESOURCE_CONFLICT");
    return 104;
  }
  // The whole of m_globalOption is written, so callers change their field first and put the old
  // value back if this fails.
  uint8_t bytes[TBGlobalOption::kWireSize];
  m_globalOption.ToWire(bytes);
  const int result = _SendResourceUpdate(3, action, 0, kGlobalOptionPath, {}, 0, 0, kind, bytes, sizeof(bytes));
  TB_LOG_INFO("CTBConfBusiness::_ModifyGlobalOptionResNode() - permission,control,presenter_permission,changed"
              << m_globalOption.permission << "," << m_globalOption.control << ","
              << m_globalOption.presenter_permission << "," << m_globalOption.changed);
  if (result != 0) {
    TB_LOG_ERROR("CTBConfBusiness::_ModifyGlobalOptionResNode() - failed");
    return result;
  }
  // OnRecvModifyGlobalPermission, which the two permission senders call next, replaces this with a
  // value adjusted for the user's role.
  m_dwAppliedGlobalPermission = m_globalOption.permission;
  return 0;
}

// The host writes the change itself. A user with status bit 0x8000 passes it to the host as
// message 44, or writes it if no host is found; others get -1.
int CTBConfBusiness::SendModifyGlobalPermission(uint32_t aRemove, uint32_t aAdd, int bApplyToAll) {
  if (!IsMeHost()) {
    if (!(m_myUser.status & 0x8000)) return -1;
    if (CTBUserEx* host = GetUserByUid(m_uidHost)) {
      SendMsgToPeer(44, host, static_cast<int32_t>(aRemove), static_cast<int32_t>(aAdd), bApplyToAll, nullptr);
      return 0;
    }
  }
  const uint32_t old = m_globalOption.permission;
  // Adding comes last, so a bit in both masks ends up set. With old 0x6, remove 0x2 and add 0x8
  // the result is 0xC.
  m_globalOption.permission = aAdd | (old & ~aRemove);
  // The mask names the touched bits, 0xA for remove 0x2 and add 0x8, so that receivers alter just
  // those. With 0 they replace their permission with the new value.
  m_globalOption.changed = bApplyToAll ? (aAdd | aRemove) : 0;
  const int result = _ModifyGlobalOptionResNode(3, 1);
  if (result != 0) {
    m_globalOption.permission = old;
    return result;
  }
  OnRecvModifyGlobalPermission(old, m_globalOption.permission, m_globalOption.changed);
  return 0;
}

int CTBConfBusiness::ModifyGlobalPermission(uint32_t aRemove, uint32_t aAdd) {
  const uint32_t old = m_globalOption.permission;
  // Here removal comes last, so a bit in both masks ends up cleared, the reverse of
  // SendModifyGlobalPermission.
  m_globalOption.permission = (old | aAdd) & ~aRemove;
  // Action 1 succeeds only while the node does not exist yet; otherwise 104 comes back and the old
  // permission is restored.
  const int result = _ModifyGlobalOptionResNode(1, 0);
  if (result != 0) {
    m_globalOption.permission = old;
    return result;
  }
  OnRecvModifyGlobalPermission(old, m_globalOption.permission, 0);
  return 0;
}

int CTBConfBusiness::SendModifyGlobalPresenterPermission(uint32_t aRemove, uint32_t aAdd) {
  if (!IsMeHost()) return -1;
  const uint32_t old = m_globalOption.presenter_permission;
  m_globalOption.presenter_permission = aAdd | (old & ~aRemove);
  // An unchanged value is skipped, with result 1, only if the presenter already holds exactly that
  // permission. If the presenter differs or is not found, the node is written again so that the
  // value is sent out once more.
  if (m_globalOption.presenter_permission == old) {
    TB_LOG_INFO("CTBConfBusiness::SendModifyGlobalPresenterPermission() - dwPermissionOld == "
                "m_globalOption.presenter_permission");
    const CTBUserEx* presenter = GetUserByUid(m_uidPresenter);
    if (presenter && presenter->permission == m_globalOption.presenter_permission) {
      TB_LOG_INFO("CTBConfBusiness::SendModifyGlobalPresenterPermission() - pUser->permission == "
                  "m_globalOption.presenter_permission");
      return 1;
    }
  }
  const int result = _ModifyGlobalOptionResNode(3, 3);
  if (result != 0) {
    m_globalOption.presenter_permission = old;
    return result;
  }
  OnRecvModifyGlobalPresenterPermission(m_globalOption.presenter_permission);
  return 0;
}

int CTBConfBusiness::SendModifyGlobalControl(uint32_t aRemove, uint32_t aAdd) {
  // Once the meeting has a host, only the host or a client with m_bIsUserHost set may change the
  // control bits.
  if (m_bHasHost && !IsMeHost() && !m_bIsUserHost) return -1;
  const uint32_t old = m_globalOption.control;
  m_globalOption.control = aAdd | (old & ~aRemove);
  const int result = _ModifyGlobalOptionResNode(3, 2);
  if (result != 0) {
    m_globalOption.control = old;
    return result;
  }
  OnRecvModifyGlobalControl(old, m_globalOption.control);
  return 0;
}

// Data shorter than the wire record is dropped whole, since FromWire reads a full record. Modify
// kinds 1 to 3 each apply one field and return, and kind 4 touches only the weights. Creation and
// any other kind apply all the fields.
void CTBConfBusiness::OnRecvModifyGlobalOption(const uint8_t* aData, uint32_t aLength, uint8_t aAction,
                                               uint32_t nChangeKind) {
  if (!aData || aLength < TBGlobalOption::kWireSize || (m_myUser.status & 0x4000)) return;
  TBGlobalOption received;
  received.FromWire(aData);
  if (aAction == 3 && nChangeKind == 1) {
    OnRecvModifyGlobalPermission(m_globalOption.permission, received.permission, received.changed);
    return;
  }
  if (aAction == 3 && nChangeKind == 2) {
    OnRecvModifyGlobalControl(m_globalOption.control, received.control);
    return;
  }
  if (aAction == 3 && nChangeKind == 3) {
    OnRecvModifyGlobalPresenterPermission(received.presenter_permission);
    return;
  }
  if (!(aAction == 3 && nChangeKind == 4)) {
    // The changed mask is passed as 0, so a full record replaces an ordinary user's permission
    // instead of merging into it.
    OnRecvModifyGlobalPermission(m_globalOption.permission, received.permission, 0);
    OnRecvModifyGlobalControl(m_globalOption.control, received.control);
    OnRecvModifyGlobalPresenterPermission(received.presenter_permission);
  }
  if (std::memcmp(m_globalOption.weights, received.weights, sizeof(received.weights)) != 0) {
    std::memcpy(m_globalOption.weights, received.weights, sizeof(received.weights));
    OnRecvModifyGlobalRoleWeight();
  }
}

// m_globalOption keeps the value as received, while m_dwAppliedGlobalPermission gets the one
// adjusted for this user. In industry version 2, a received 0x6 becomes 0x4 for an ordinary user
// and 0xE for the presenter.
void CTBConfBusiness::OnRecvModifyGlobalPermission(uint32_t aOld, uint32_t aNew, uint32_t aChanged) {
  m_globalOption.permission = aNew;
  uint32_t working = aNew;
  if (m_confCfg.GetIndustryVersion() == 2) {
    if (!IsMePresenter()) working &= ~0x2u;
    if (IsMeHost() || IsMePresenter() || (m_myUser.status & 0x8000)) working |= 0x8;
  }
  m_dwAppliedGlobalPermission = working;
  // Host and presenter keep their own permission; the applied value is stored for when they lose
  // the role. For others, old 0x6, new 0xC and mask 0xA remove 0x2 and add 0x8, and bits outside
  // the mask stay as they were.
  if (!IsMePresenter() && !IsMeHost()) {
    if (aChanged)
      SendModifyMyPermission(aChanged & aOld, aChanged & working);
    else
      SetMyPermissionExactly(working);
  }
  TB_LOG_INFO("CTBConfBusiness::OnRecvModifyGlobalPermission() - permission" << m_globalOption.permission);
  if (m_pSink) m_pSink->TbConfSink_OnRecvModifyGlobalPermission(aOld, m_globalOption.permission);
}

void CTBConfBusiness::OnRecvModifyGlobalPresenterPermission(uint32_t aNew) {
  m_globalOption.presenter_permission = aNew;
  TB_LOG_INFO("CTBConfBusiness::OnRecvModifyGlobalPresenterPermission() - permission_new" << aNew);
  // A presenter who is also host keeps the host's permission.
  if (IsMePresenter() && !IsMeHost()) SetMyPermissionExactly(aNew);
}

void CTBConfBusiness::OnRecvModifyGlobalControl(uint32_t aOld, uint32_t aNew) {
  m_globalOption.control = aNew;
  TB_LOG_INFO("CTBConfBusiness::OnRecvModifyGlobalControl() - control_new" << aNew);
  if (m_pSink) m_pSink->OnRecvModifyGlobalControl(aOld, aNew);
}

void CTBConfBusiness::OnRecvModifyGlobalRoleWeight() {
  std::string weights;
  for (const uint8_t weight : m_globalOption.weights) weights += std::to_string(weight) + ";";
  TB_LOG_INFO("CTBConfBusiness::OnRecvModifyGlobalRoleWeight() - " << weights.c_str());
  if (m_pSink) m_pSink->TbConfSink_OnRecvModifyGlobalRoleWeight();
}

// Uid 0 and the current host are ignored, so a repeated notice has no second effect. m_uidHost
// moves first, because the code called further down reads the new host from it.
void CTBConfBusiness::OnRecvModifyHost(TBUserID aUid) {
  TB_LOG_INFO("CTBConfBusiness::OnRecvModifyHost() - old,new" << m_uidHost << "," << aUid);
  if (aUid == 0 || aUid == m_uidHost) return;
  const TBUserID oldUid = m_uidHost;
  m_uidHost = aUid;
  if (CTBUserEx* old = GetUserByUid(oldUid)) {
    TB_LOG_INFO("CTBConfBusiness::OnRecvModifyHost() - old" << old->szNameUtf8.c_str());
    const uint32_t status = old->status;
    old->status &= ~0x1u;
    if (old == &m_myUser) {
      PublishMyStatusChange(status);
      // A former host falls back to the presenter's permission if it still presents, otherwise to
      // the applied global one. In industry version 2 bit 0x2 is taken out first, as an ordinary
      // user does not hold it there.
      if (IsMePresenter()) {
        SetMyPermissionExactly(m_globalOption.presenter_permission);
      } else {
        if (m_confCfg.GetIndustryVersion() == 2) m_dwAppliedGlobalPermission &= ~0x2u;
        SetMyPermissionExactly(m_dwAppliedGlobalPermission);
      }
    } else if (old->status != status && m_pSink) {
      m_pSink->TbConfSink_OnUserStatusChanged(old, status);
    }
  }
  if (CTBUserEx* host = GetUserByUid(aUid)) {
    TB_LOG_INFO("CTBConfBusiness::OnRecvModifyHost() - new" << host->szNameUtf8.c_str());
    host->status |= 0x1;
  }
  if (m_pSink) m_pSink->TbConfSink_OnRecvModifyHost(oldUid, aUid);
  m_mediaMgr.OnRoleChanged(oldUid, aUid);
  // The rest runs only on the new host's own client.
  if (!IsMyUid(aUid)) return;
  if (m_myUser.status) {
    SendModifyMyRosterData();
    OnMyStatusChanged(0, m_myUser.status);
  }
  if (m_myUser.status & 0x4) HandDown();
  RecheckAudioRequests();
  RecheckVideoRequests();
  // The own permission is saved before it is raised, because losing the role restores this value.
  // A presenter skips this: its current permission belongs to that role, and the earlier one was
  // saved when it became presenter.
  if (!IsMePresenter()) m_dwAppliedGlobalPermission = m_myUser.permission;
  // Adds just the bits not held yet: 0x5 gives the mask 0xFFFFFFFA, so that all 32 are asked for.
  SendModifyMyPermission(0, ~m_myUser.permission);
  if (m_bMeetingFirstReady) {
    const uint32_t bits = FirstReadyControlBits();
    if (bits) SendModifyGlobalControl(0, bits);
  }
  SendChangeHostQuery();
}

// Takes the role from the old presenter, gives it to the new one, then moves the primary video and
// the meeting status. The sink and the media manager come last and so find the new state in place.
void CTBConfBusiness::OnRecvModifyPresenter(TBUserID aUid) {
  TB_LOG_INFO("CTBConfBusiness::OnRecvModifyPresenter() - old,new" << m_uidPresenter << "," << aUid);
  if (aUid == 0 || aUid == m_uidPresenter) return;
  const TBUserID oldUid = m_uidPresenter;
  m_uidPresenter = aUid;
  const bool classroom = m_confCfg.GetIndustryVersion() == 2;
  if (CTBUserEx* old = GetUserByUid(oldUid)) {
    TB_LOG_INFO("CTBConfBusiness::OnRecvModifyPresenter() - old" << old->szNameUtf8.c_str());
    const uint32_t status = old->status;
    old->status &= ~0x2u;
    if (old == &m_myUser) {
      PublishMyStatusChange(status);
      // Goes back to the permission saved on becoming presenter, or to a later global one. A host
      // keeps its own.
      if (!IsMeHost()) SetMyPermissionExactly(m_dwAppliedGlobalPermission);
    } else if (old->status != status && m_pSink) {
      m_pSink->TbConfSink_OnUserStatusChanged(old, status);
    }
  }
  if (CTBUserEx* presenter = GetUserByUid(aUid)) {
    TB_LOG_INFO("CTBConfBusiness::OnRecvModifyPresenter() - new" << presenter->szNameUtf8.c_str());
    const uint32_t status = presenter->status;
    presenter->status |= 0x2;
    if (presenter == &m_myUser) {
      PublishMyStatusChange(status);
      if (m_myUser.status & 0x4) HandDown();
      if (IsMeHost()) {
        SendModifyMyPermission(0, ~m_myUser.permission);
      } else {
        // The save must come before the next call, which overwrites the permission it reads.
        m_dwAppliedGlobalPermission = m_myUser.permission;
        SetMyPermissionExactly(classroom ? 0xFFFFFFFF : m_globalOption.presenter_permission);
      }
    } else if (presenter->status != status && m_pSink) {
      m_pSink->TbConfSink_OnUserStatusChanged(presenter, status);
    }
  }
  // Only the host writes the shared video record, as a copy with a new uid and channel; channel 1
  // is used if the presenter is not found. The old and the new presenter each update their own
  // flag.
  if (m_primaryVideo.bPrimary) {
    if (IsMeHost()) {
      TBPrimaryVideoInfo info = m_primaryVideo;
      info.uidPrimary = aUid;
      const CTBUserEx* presenter = GetUserByUid(aUid);
      info.nPrimaryChannelId = presenter ? static_cast<uint32_t>(presenter->nPrimaryChannelId) : 1;
      SendModifyConfVideoPrimaryInfo(&info);
    }
    if (IsMyUid(oldUid)) SetMyPrimaryVideoFlag(false);
    if (IsMyUid(aUid)) SetMyPrimaryVideoFlag(true);
  }
  // Only the old and the new presenter act here. In industry version 2 the new one gains bit 0x2
  // and the old one loses it, and only the new one may send status 2: types 3, 4 and 8 in any
  // case, others only without the kConfStatusMgr permission and with m_eCs at most 1.
  if (IsMyUid(oldUid) || IsMyUid(aUid)) {
    if (classroom) {
      if (IsMePresenter()) {
        SendModifyMyPermission(0, 0x2);
        const uint16_t type = m_myUser.wClientType;
        if (type == 3 || type == 4 || type == 8) {
          SendModifyMtgStatus(2);
        } else if (!m_confCfg.HasPermission(TBPermissionModules::kConfStatusMgr) && m_eCs <= 1) {
          SendModifyMtgStatus(2);
        }
      } else {
        SendModifyMyPermission(0x2, 0);
      }
    } else if (m_confCfg.GetClientCode() != 163 && m_eCs <= 1) {
      SendModifyMtgStatus(2);
    }
  }
  if (m_pSink) m_pSink->TbConfSink_OnRecvModifyPresenter(oldUid, aUid);
  m_mediaMgr.OnRoleChanged(oldUid, aUid);
}

void CTBConfBusiness::OnRecvModifyASSponsor(TBUserID aUid) {
  TB_LOG_INFO("CTBConfBusiness::OnRecvModifyASSponsor() - old,new" << m_uidASSponsor << "," << aUid);
  // Unlike the host and presenter handlers, this one accepts uid 0, so the sponsor can change to
  // none.
  if (aUid == m_uidASSponsor) return;
  const TBUserID old = m_uidASSponsor;
  m_uidASSponsor = aUid;
  if (m_pSink) m_pSink->TbConfSink_OnRecvModifyASSponsor(old, aUid);
}

void CTBConfBusiness::SendChangeHostQuery() {
  // The texts are the site's and the meeting's, escaped so that none can end its argument.
  auto query = [&](const std::string& aKey) {
    // Nothing is put between the database text and the procedure name, so any separator must be
    // part of that text. A key a"b arrives as "a\"b".
    return ("call " + QuotedArgument(m_confCfg.GetDatabase()) + "PSAChangeHost(" + std::to_string(m_dwSiteId) + ",\"" +
            QuotedArgument(aKey) + "\"," + std::to_string(m_myUser.uid) + ")")
        .substr(0, 511);
  };
  // The meeting key is a secret: the log shows the query without it.
  CSdempWrapper::SdempWrapper_db_query(m_hConfHandle, 14, query(m_strConfKey).c_str(), query("***").c_str());
}

// The flag is kept on the user and on each video channel, and both are set before the change is
// published with the old status for comparison.
void CTBConfBusiness::SetMyPrimaryVideoFlag(bool aPrimary) {
  const uint32_t old = m_myUser.status;
  m_myUser.status = aPrimary ? (old | 0x40000) : (old & ~0x40000u);
  for (ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo)
    channel.status = aPrimary ? (channel.status | 0x40000) : (channel.status & ~0x40000u);
  PublishMyStatusChange(old);
}
