/*
 * Runs one participant's side of a conference on top of the data exchange: joining and leaving,
 * the local user's state and the writes to the meeting tree. The settings are first gathered in
 * members, JoinMeeting hands them to the data exchange and keeps the handle, and HeartBeat then
 * drives the rest. It carries out a departure noted earlier and does the first-ready work once
 * after a join. m_bJoined, m_bLeftPending and m_bMeetingFirstReady together tell where the meeting
 * stands. The local user is an embedded object that also sits in the roster lists, so freeing the
 * roster has to spare it.
 */
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

#include <cstring>
#include <map>

#include "ZAVudeRIV/src/conf/engine/CSdempWrapper.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/TBNameText.h"
#include "ZAVudeRIV/src/conf/engine/TBPermissionModules.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CParseJson.h"
#include "platform/network/RtFunctor.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/ThreadSwitch.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/stnlib/StnProfile.h"

namespace {

constexpr uint32_t kResultConnectFailed = 201;
constexpr uint32_t kResultNoServer = 212;
constexpr uint32_t kResultOnlineLimit = 234;
constexpr uint32_t kResultOnlineLimitReported = 40022;
constexpr uint32_t kResultClosed = 40024;
constexpr uint32_t kResultJoinAfterHost = 40025;

// The online limit leaves here as 40022 instead of 234, and other results pass unchanged. A second
// pass does no harm, which HeartBeat relies on when it hands a kept reason back to OnMeetingLeft.
uint32_t ReportedResult(uint32_t aResult) { return aResult == kResultOnlineLimit ? kResultOnlineLimitReported : aResult; }

// Failed joins after which the sink is told that another attempt is possible. OnMeetingLeft uses a
// shorter list, without 212.
bool RejoinPossible(uint32_t aResult) {
  return aResult == kResultConnectFailed || aResult == kResultJoinAfterHost || aResult == kResultNoServer;
}

}  // namespace

ITbConfBusiness* CreateTbConfBusiness() { return new CTBConfBusiness(); }

int ReleaseTbConfBusiness(ITbConfBusiness* aBusiness) {
  delete aBusiness;
  return 0;
}

CTBConfBusiness::CTBConfBusiness() : m_mediaMgr(this) {
  // Set before _Init, which enters this record in the roster and may replace the primary channel
  // from the profile.
  m_myUser.nPrimaryChannelId = 1;
  m_myUser.nSex = 1;
  m_myUser.nLevel = 2;
  _InitMoudle();
  _Init();
}

CTBConfBusiness::~CTBConfBusiness() { _UnInit(); }

// Called from the constructor and not from _Init, so the sinks survive the _UnInit with which
// JoinMeetingWithConfig starts.
void CTBConfBusiness::_InitMoudle() {
  TB_LOG_INFO("CTBConfBusiness::_InitMoudle");
  m_pSink = nullptr;
  m_pMediaEvHandler = nullptr;
  m_pRecordPlaySink = nullptr;
  m_pEduEvHandler = nullptr;
}

// Also runs at the end of _UnInit, so it has to leave the object ready for another join.
void CTBConfBusiness::_Init() {
  TB_LOG_INFO("CTBConfBusiness::_Init");
  m_dwSiteId = 0;
  m_dwAllocateConfID = 0;
  m_hConfHandle = 0;
  m_uidHost = m_uidPresenter = m_uidASSponsor = 0;
  m_uidHostGrantor = m_uidMeetingHost = m_uidCdnWriter = 0;
  m_bIsUserHost = 0;
  m_dwLeftReason = 0;
  m_bLeftPending = 0;
  m_bJoined = 0;
  m_bMeetingFirstReady = 0;
  m_dwExtValue = 0;
  m_nHardwareClientCount = 0;
  m_bHostVideoSubscribe = 0;
  m_bConfSynchr = 0;
  m_bFollowPresenter = 0;
  m_bVideoReqCheck = 0;
  m_eCs = 0;
  m_qwMtgStatusTimestamp = 0;
  m_dwReqIntrctStatus = 0;
  m_bSynchrSuspended = 0;
  m_nCallRollIndex = 0;
  m_nPathIndex = 0;
  m_nVideoPrimaryChannelId = 1;
  m_myUser.SetUid(m_myUser.uid);
  m_myUser.wClientType = 1;
  char primary[33] = {};
  GetProfileString("dozazo", "video_primary_channel_id", primary, sizeof(primary));
  // A stored "3" makes both channel ids 3, and an empty entry leaves them as they are. Text that
  // is no number gives 0, as atoi does.
  if (primary[0]) {
    m_myUser.nPrimaryChannelId = std::atoi(primary);
    m_nVideoPrimaryChannelId = static_cast<uint32_t>(m_myUser.nPrimaryChannelId);
  }
  AddToUsers(&m_myUser);
  const uint8_t defaultWeights[] = {100, 80, 10, 5, 5, 0, 0, 0, 0};
  std::memcpy(m_globalOption.weights, defaultWeights, sizeof(defaultWeights));
  std::memcpy(m_roleWeightCfg, m_globalOption.weights, sizeof(m_roleWeightCfg));
  const uint32_t permissionBefore = m_globalOption.permission;
  m_globalOption.permission |= 0x118;
  m_videoLayout = TBVideoLayout();
  m_videoLayout.values[0] = 0xFFFFFFFF;
  m_myUser.status = 0;
  m_myUser.permission = 0;
  m_myUser.dwOperated = 0;
  if (!m_bHasHost) {
    m_myUser.permission = 7;
    // 0x11F is 0x118 with the three low bits added, so a conference without a host opens globally
    // the same bits 7 that the local user was just given.
    m_globalOption.permission = permissionBefore | 0x11F;
  }
}

void CTBConfBusiness::FreeRoster() {
  // Telephone participants bound to a computer participant are held only in the PSTN list; the
  // others are in both lists: each record is freed once, the embedded local one never.
  for (CTBUserEx* user : m_vecPstnUsers) {
    // Taken out of the user list before the delete, or the second loop would meet the freed
    // pointer.
    RemoveFromUsers(user);
    if (IsOwned(user)) delete user;
  }
  m_vecPstnUsers.clear();
  m_pstnUsersByUid.clear();
  for (CTBUserEx* user : m_vecUsers)
    if (IsOwned(user)) delete user;
  m_vecUsers.clear();
  m_usersByUid.clear();
  // The bound record may be one of those just freed.
  m_myUser.pBindUser = nullptr;
}

void CTBConfBusiness::_UnInit() {
  TB_LOG_INFO("CTBConfBusiness::_UnInit");
  // Has to precede _Init, which puts the local user back into the lists; the other way round he
  // would be missing from the roster.
  FreeRoster();
  m_myUser.vecVideo.clear();
  m_syncInfo = TBSYNCINFO();
  _Init();
  m_confCfg.InitDefaults();
}

int CTBConfBusiness::RunMainThread() {
  if (CRtThread* main = CRtThreadManager::Instance()->GetMainThread()) main->OnThreadRun();
  return 0;
}

int CTBConfBusiness::Terminate() {
  TB_LOG_INFO("CTBConfBusiness::Terminate() - sdemp_shutdown(0)");
  return sdemp_shutdown(0);
}

int CTBConfBusiness::Init(int bInit, int bMultiVideo, int nClientType, int bHasHost) {
  m_bMultiVideo = static_cast<uint32_t>(bMultiVideo);
  m_confCfg.SetClientType(nClientType);
  m_bHasHost = bHasHost;
  // Looked up once, on the first call, and shared by all instances.
  static CRtThread* s_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  if (!s_network) return 10001;
  // The network thread becomes the data exchange's worker; the caller waits for it.
  return CThreadSwitch::SwitchToThreadSyn(
      new Function::MemFunctor2<CTBConfBusiness*, int (CTBConfBusiness::*)(int, int), int, int>(
          this, &CTBConfBusiness::InitInThread, bInit, bHasHost),
      s_network->GetThreadId());
}

int CTBConfBusiness::InitInThread(int bInit, int bHasHost) {
  m_myUser.weight = 0;
  m_myUser.status = 0x10000;
  m_myUser.permission = 0;
  m_bHasHost = bHasHost;
  // Without a host, or in a conference of type 3, the local user starts with the three low
  // permission bits, and the global option opens the same ones.
  if (!bHasHost || m_confCfg.GetConfType() == 3) {
    m_myUser.permission = 7;
    m_globalOption.permission |= 7;
  }
  return SdempInit(bInit);
}

int CTBConfBusiness::SdempInit(int bInit) {
  // The last argument is the flag turned round: a non-zero bInit goes as 0, and 0 goes as 1.
  const int result = sdemp_init("", "", 0, 0, bInit ? 0 : 1);
  if (result != 0) TB_LOG_ERROR("CTBConfBusiness::SdempInit() - failed,ret=" << result);
  return result;
}

void CTBConfBusiness::ParseJsonUserInfo(const char* aJson) {
  CParseJson::ParseJsonUserInfo(m_confCfg, aJson ? aJson : "");
}

void CTBConfBusiness::SetMobileMediaEvHandler(ITbConfMobileMediaEvHandler* aHandler) {
  m_pMediaEvHandler = aHandler;
  m_mediaMgr.SetMediaEvHandler(aHandler);
}

uint32_t CTBConfBusiness::JoinMeetingWithConfig(int aClientType, const char* aJson) {
  // Puts the configuration back to its defaults, so it has to run before the new one is parsed.
  _UnInit();
  ParseCfgInfo(aJson);
  // LoadConfiguration narrows ids to 32 bits, where 4294967297 would become 1 and name another
  // conference. Such ids therefore stop the join before anything is narrowed.
  if (!m_confCfg.GetOutOfRangeIds().empty()) {
    TB_LOG_ERROR("CTBConfBusiness::JoinMeetingWithConfig() - id out of range: " << m_confCfg.GetOutOfRangeIds().front());
    return 0;
  }
  // Both LoadConfiguration and the client type set status bits; keeping the value from before them
  // lets one notification cover both changes.
  const uint32_t statusBefore = m_myUser.status;
  LoadConfiguration();
  m_myUser.wClientType = static_cast<uint16_t>(aClientType);
  if (aClientType != 1) m_myUser.status |= 0x10000;
  if (m_confCfg.GetConfType() == 3) m_globalOption.permission |= 7;
  OnMyStatusChanged(statusBefore, m_myUser.status);
  JoinMeeting();
  // _UnInit zeroed the handle, so a join that JoinMeeting refuses returns 0 here.
  return m_hConfHandle;
}

// Takes only the user's own data from the caller. The conference key, server, uid and conference
// id must have been set beforehand, or JoinMeeting refuses.
uint32_t CTBConfBusiness::JoinMeetingWithName(int bIsUserHost, int, const char* aNameUtf8, int aClientType,
                                              uint32_t aStatus, uint32_t aPermission, uint8_t aWeight) {
  m_bIsUserHost = static_cast<uint32_t>(bIsUserHost);
  const std::u16string name = TBNameText::FromUtf8(aNameUtf8 ? aNameUtf8 : "");
  SetMyName(name.c_str());
  m_myUser.wClientType = static_cast<uint16_t>(aClientType);
  m_myUser.status = aClientType != 1 ? (aStatus | 0x10000) : aStatus;
  m_myUser.permission = aPermission;
  m_myUser.weight = aWeight;
  JoinMeeting();
  return m_hConfHandle;
}

void CTBConfBusiness::LoadConfiguration() {
  const int industry = m_confCfg.GetIndustryVersion();
  if (industry == 2) SetFollowStatus(1);
  m_bIsUserHost = static_cast<uint32_t>(m_confCfg.IsHost());
  // The bystander bit is considered only when 0x8000 was not set, so this step sets at most one of
  // the two. GetMyRole reads 0x8000 as role 3.
  if (m_confCfg.IsAssistant() || (m_bIsUserHost && industry == 2))
    m_myUser.status |= 0x8000;
  else if (m_confCfg.IsBystander())
    m_myUser.status |= 0x4000;
  SetRegUserName(m_confCfg.GetUserName());
  m_dwAllocateConfID = static_cast<uint32_t>(m_confCfg.GetConfId());
  m_dwSiteId = static_cast<uint32_t>(m_confCfg.GetSiteId());
  // An empty text in the configuration leaves the value already held, here and for the portrait,
  // key and server below.
  if (*m_confCfg.GetSiteName()) m_strSiteName = m_confCfg.GetSiteName();
  if (*m_confCfg.GetHeadPortrait()) m_strHeadPortrait = m_myUser.headPortrait = m_confCfg.GetHeadPortrait();
  m_myUser.nRegId = static_cast<uint64_t>(static_cast<int64_t>(m_confCfg.GetUserId()));
  if (*m_confCfg.GetConfKey()) m_strConfKey = m_confCfg.GetConfKey();
  if (*m_confCfg.GetSvrIp()) m_strServerIp = m_confCfg.GetSvrIp();
  m_myUser.SetUid(m_confCfg.GetUserSeqId());
  const std::u16string name = TBNameText::FromUtf8(m_confCfg.GetNickName());
  SetMyName(name.c_str());
  ApplyRoleWeights(m_confCfg.GetRoleWeight());
  m_mediaMgr.SetAutoAdjustBitrate(m_confCfg.GetAutoAdjustVideoBitrate());
}

// Reads text such as "{0:50,1:100,3:10}". Key 0 is the local user's own weight and keys 1 to 9
// fill entries 0 to 8 of the table, so the example gives weight 50, entry 0 = 100, entry 2 = 10
// and zeros elsewhere. Text of at most one character leaves the whole table at 0.
void CTBConfBusiness::ApplyRoleWeights(const std::string& aText) {
  std::memset(m_roleWeightCfg, 0, sizeof(m_roleWeightCfg));
  if (aText.size() <= 1) return;
  std::string text = aText;
  if (text.back() == '}') text.pop_back();
  if (!text.empty() && text.front() == '{') text.erase(0, 1);
  std::map<std::string, std::string> pairs;
  size_t start = 0;
  // The end of the text stands in for a missing comma, so after the last piece start lies one past
  // size() and the loop ends. Of two equal keys emplace keeps the first.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string piece = text.substr(start, comma - start);
    const size_t colon = piece.find(':');
    std::string value;
    if (colon != std::string::npos)
      for (char c : piece.substr(colon + 1))
        if (c != ':') value.push_back(c);
    pairs.emplace(piece.substr(0, colon), value);
    start = comma + 1;
  }
  if (auto found = pairs.find("0"); found != pairs.end()) {
    const auto weight = static_cast<uint8_t>(std::atoi(found->second.c_str()));
    if (weight != m_myUser.weight) {
      m_myUser.weight = weight;
      SendModifyMyRosterData();
    }
  }
  for (int key = 1; key <= 9; ++key)
    if (auto found = pairs.find(std::to_string(key)); found != pairs.end())
      m_roleWeightCfg[key - 1] = static_cast<uint8_t>(std::atoi(found->second.c_str()));
  // In this version the fixed table replaces whatever the text gave for keys 1 to 9; the own
  // weight from key 0 stays.
  if (m_confCfg.GetIndustryVersion() == 2) {
    const uint8_t classroom[] = {100, 80, 5, 10, 0, 0, 0, 0, 0};
    std::memcpy(m_roleWeightCfg, classroom, sizeof(classroom));
  }
}

uint32_t CTBConfBusiness::JoinMeeting() {
  const bool hasName = !m_myUser.name.empty();
  // The join needs all five values. When it is refused, the lines below log each missing one
  // separately, so a single attempt shows everything that is lacking.
  if (hasName && !m_strConfKey.empty() && !m_strServerIp.empty() && m_myUser.uid != 0 && m_dwAllocateConfID != 0) {
    TB_LOG_INFO("CTBConfBusiness::JoinMeeting() - serverip:" << m_strServerIp.c_str() << ",meetingid:"
                                                              << m_dwAllocateConfID << ",uid:" << m_myUser.uid);
    m_hConfHandle = sdemp_conf_join(m_strServerIp.c_str(), &CTBConfBusiness::OnConfMessage, this, m_dwSiteId,
                                    m_strSiteName.c_str(), m_dwAllocateConfID, m_myUser.uid, m_myUser.szSeqID,
                                    m_strConfKey.c_str(), nullptr);
    return m_hConfHandle;
  }
  TB_LOG_ERROR("CTBConfBusiness::JoinMeeting() - 会议信息错误，无法加入会议");
  if (!hasName) TB_LOG_ERROR("CTBConfBusiness::JoinMeeting() - name empty");
  if (m_strConfKey.empty()) TB_LOG_ERROR("CTBConfBusiness::JoinMeeting() - confkey empty");
  if (m_strServerIp.empty()) TB_LOG_ERROR("CTBConfBusiness::JoinMeeting() - server_ip empty");
  if (m_myUser.uid == 0) TB_LOG_ERROR("CTBConfBusiness::JoinMeeting() - uid <= 0");
  if (m_dwAllocateConfID == 0) TB_LOG_ERROR("CTBConfBusiness::JoinMeeting() - m_dwAllocateConfID <= 0");
  return 0;
}

int CTBConfBusiness::Register() {
  if (!m_hConfHandle) {
    TB_LOG_ERROR("Register,null == m_hConfHandle");
    return 0;
  }
  const int result = sdemp_conf_register(m_hConfHandle, "/MeetingMgr", &CTBConfBusiness::OnRegisteredPathMessage, this);
  TB_LOG_ERROR("Register,RegisterPath_MeetingMgr,ret" << result);
  sdemp_conf_register(m_hConfHandle, "/MB", &CTBConfBusiness::OnRegisteredPathMessage, this);
  m_mediaMgr.Register(m_hConfHandle);
  // The large-data channel compares this uid with the targets in node paths, so Register must run
  // after the uid has been set.
  m_largeData.Init(m_hConfHandle, m_myUser.uid, &CTBConfBusiness::OnLargeMessage, this);
  return 0;
}

int CTBConfBusiness::UnRegister() {
  // Only the path registrations need a handle; the large-data channel and the media manager are
  // reset either way.
  if (m_hConfHandle) {
    sdemp_conf_register(m_hConfHandle, "/MeetingMgr", nullptr, nullptr);
    sdemp_conf_register(m_hConfHandle, "/MB", nullptr, nullptr);
  }
  m_largeData.UnInit();
  m_mediaMgr.Reset();
  return 0;
}

void CTBConfBusiness::HeartBeat() {
  sdemp_check_all_data();
  // OnMeetingLeft merely notes a departure that came from the server. Passing 0 here takes its
  // other branch, which clears the flag, so the clean-up runs once.
  if (m_bLeftPending) OnMeetingLeft(m_dwLeftReason, 0);
  if (m_bJoined && !m_bMeetingFirstReady) {
    // Set before the call and not cleared by OnMeetingLeft, so a reconnection does not repeat the
    // first-ready work; Leave and _Init clear it.
    m_bMeetingFirstReady = 1;
    OnMeetingFirstReady();
  }
  RefreshMediaSendGates();
}

int CTBConfBusiness::CheckConfData() {
  const int result = sdemp_conf_check_data(m_hConfHandle, 7);
  RefreshMediaSendGates();
  return result;
}

int CTBConfBusiness::OnReJoinMeeting() {
  TB_LOG_ERROR("CTBConfBusiness::OnReJoinMeeting m_hConfHandle = " << m_hConfHandle);
  return sdemp_conf_rejoin(m_hConfHandle);
}

void CTBConfBusiness::OnMeetingJoined(uint32_t aResult, uint32_t aCount, const sdemp_update_record* aItems) {
  TB_LOG_INFO("CTBConfBusiness::OnMeetingJoined - result" << aResult);
  const uint32_t result = ReportedResult(aResult);
  if (result == 0) {
    m_bJoined = 1;
    if (IsMeHost()) SendChangeHostQuery();
    if (m_confCfg.GetIndustryVersion() == 2) {
      TbConfPermission entry = m_confCfg.GetPermission(TBPermissionModules::kVideoBroadcastNumber);
      // Caps the number at 3 for this version: 6 becomes 3, while 2 stays.
      if (entry.param1 >= 4) {
        entry.param1 = 3;
        m_confCfg.UpdatePermission(entry);
      }
    }
    if (!IsWindowsClient()) {
      m_mediaMgr.ReqMobileAudio(m_nMobileAudioKind);
      m_mediaMgr.ReqMobileVideoMosaic();
    }
  } else {
    m_bJoined = 0;
  }
  if (m_pSink) m_pSink->TbConfSink_OnMeetingJoined(result, RejoinPossible(result));
  // Only the low 16 bits are taken as the count, so 0x10002 means two records. They are processed
  // even when the join failed.
  if (aCount && aItems) OnRecvResourceUpdate_MeetingMgr(aCount & 0xFFFF, aItems);
  if (result != 0) return;
  // Reopen what a disconnection closed.
  if ((m_myUser.dwOperated & 0x800) && (m_myUser.permission & 0x1))
    EnabledAudio();
  else if (m_myUser.dwOperated & 0x20)
    ReqAudio();
  std::vector<int32_t> channels;
  // The ids are copied and each channel is looked up afresh, so a change to vecVideo by the calls
  // below cannot upset the loop; a channel that has gone is skipped.
  for (const ROSTER_VIDEO_STATUS_EX& channel : m_myUser.vecVideo) channels.push_back(channel.channel_id);
  for (const int32_t id : channels) {
    const ROSTER_VIDEO_STATUS_EX* channel = m_myUser.FindChannel(id);
    if (!channel) continue;
    if ((channel->dwOperated & 0x1000) && (m_myUser.permission & 0x2))
      EnabledVideo(id);
    else if (channel->dwOperated & 0x40)
      ReqVideo(id);
  }
  RecheckAudioRequests();
  RecheckVideoRequests();
}

int CTBConfBusiness::OnMeetingLeft(uint32_t aReason, int bFromServer) {
  TB_LOG_INFO("CTBConfBusiness::OnMeetingLeft - result=" << aReason << ",bFromServer=" << bFromServer);
  const uint32_t reason = ReportedResult(aReason);
  if (bFromServer) {
    m_dwLeftReason = reason;
    m_bLeftPending = 1;
    return 1;
  }
  m_bLeftPending = 0;
  // The uids are collected first, so that _OnRosterDestroy can change the roster without
  // disturbing a walk over m_vecUsers. The local user is left out and stays.
  std::vector<TBUserID> others;
  for (const CTBUserEx* user : m_vecUsers)
    if (user != &m_myUser) others.push_back(user->uid);
  for (const TBUserID uid : others) _OnRosterDestroy(uid, reason == kResultClosed, false);
  DropPstnUsers();
  m_bJoined = 0;
  const bool rejoinPossible = reason == kResultJoinAfterHost || reason == kResultConnectFailed;
  // Only when a rejoin is possible are the devices stopped in the way that OnMeetingJoined can
  // later undo.
  if (rejoinPossible) {
    StopMyAudioToReopen();
    StopMyVideoToReopen();
  }
  return m_pSink ? m_pSink->TbConfSink_OnMeetingLeft(reason, rejoinPossible) : 1;
}

// The order matters: the own roster node comes first, then the global permission and the roles,
// and only then the nodes that depend on who acts as host and who presents.
void CTBConfBusiness::OnMeetingFirstReady() {
  SendCreateMyRosterData();
  const int industry = m_confCfg.GetIndustryVersion();
  if (m_bIsUserHost) {
    // Types 1 and 2 and industry version 2 also take away the three low bits, since 0x47 is 0x40
    // plus 7; type 3 adds them, since 0x11F is 0x118 plus 7. A conference without a host comes
    // last and overrides both masks. Type 1 with a host thus removes 0x47 and adds 0x118.
    uint32_t remove = 0x40, add = 0x118;
    const int type = m_confCfg.GetConfType();
    if (type == 1 || type == 2) remove = 0x47;
    if (type == 3) add = 0x11F;
    if (industry == 2) remove = 0x47;
    if (!m_bHasHost) {
      remove = 0x40;
      add = 0x11F;
    }
    ModifyGlobalPermission(remove, add);
  }
  // The role is taken only when nobody holds it, and not by a bystander, whose status has 0x4000.
  if (m_uidHost == 0 && m_bIsUserHost && !(m_myUser.status & 0x4000)) {
    const int result = TakeBackHost();
    if (result != 0) TB_LOG_ERROR("TakeBackHost failed,ret=" << result);
    if (m_uidPresenter == 0) TakePresenter();
  }
  SendCreateConfSynchro(1);
  // The second half covers the user's host while m_uidHost is still 0, so the shared nodes are
  // written in that case too.
  const bool actsAsHost = IsMeHost() || (m_uidHost == 0 && m_bIsUserHost);
  if (actsAsHost) {
    TBPrimaryVideoInfo info = m_primaryVideo;
    info.bPrimary = 1;
    info.uidPrimary = m_uidPresenter;
    const CTBUserEx* presenter = GetUserByUid(m_uidPresenter);
    info.nPrimaryChannelId = presenter ? static_cast<uint32_t>(presenter->nPrimaryChannelId) : 1;
    SendCreateConfVideoPrimaryInfo(&info);
    if (industry == 2) {
      SendModifyConfSynchro(1);
      SetFollowStatus(1);
      CallCDNGateway();
    }
    if (m_bIsUserHost) {
      const uint32_t bits = FirstReadyControlBits() | (m_confCfg.HasPermission(TBPermissionModules::kMcAudio) ? 0 : 0x8);
      if (bits) SendModifyGlobalControl(0, bits);
    }
  } else if (industry == 2) {
    SetFollowStatus(1);
  }
  if (actsAsHost) {
    // The option is changed in place and put back when the write fails, so the local copy does not
    // keep weights that were not written.
    const TBGlobalOption previous = m_globalOption;
    std::memcpy(m_globalOption.weights, m_roleWeightCfg, sizeof(m_roleWeightCfg));
    if (_ModifyGlobalOptionResNode(3, 4) != 0)
      m_globalOption = previous;
    else
      OnRecvModifyGlobalRoleWeight();
  }
}

// Each module whose first parameter is 0 sets its bit: both at 0 give 0x6, and only file transfer
// at 0 gives 0x4.
uint32_t CTBConfBusiness::FirstReadyControlBits() {
  uint32_t bits = 0;
  if (PermissionParam1(TBPermissionModules::kHasClientMeetingRecord) == 0) bits |= 0x2;
  if (PermissionParam1(TBPermissionModules::kFileTransfer) == 0) bits |= 0x4;
  return bits;
}

int32_t CTBConfBusiness::PermissionParam1(uint64_t aModuleBit) {
  // A missing entry counts as 0.
  return m_confCfg.GetPermission(aModuleBit).param1;
}

// Whatever has to be written to the meeting tree is written before sdemp_conf_leave. The handle is
// kept through to the end because UnRegister still withdraws the paths with it.
int CTBConfBusiness::Leave(int bCloseConference) {
  if (bCloseConference) sdemp_conf_action_log(m_hConfHandle, "6", "MtgClose", m_myUser.szSeqID);
  if (m_bMeetingFirstReady) {
    if (bCloseConference && m_eCs == 2) SendModifyMtgStatus(3);
    CTBUserEx* host = GetUserByUid(m_uidHost);
    // A presenter who is not the host gives the role back to a host still in the roster, so it
    // does not leave with him.
    if (IsMePresenter() && !IsMeHost() && host && m_uidHost != m_uidPresenter) SetPresenter(host);
    if (!bCloseConference)
      _SendResourceUpdate(3, 2, 2, std::string("/roster/") + m_myUser.szSeqID, {}, 0, 0, 0, nullptr, 0);
  }
  sdemp_conf_leave(m_hConfHandle, bCloseConference);
  TB_LOG_INFO("CTBConfBusiness::Leave() - bCloseConference=" << bCloseConference);
  m_bMeetingFirstReady = 0;
  m_bJoined = 0;
  return UnRegister();
}

int CTBConfBusiness::_SendResourceUpdate(uint8_t aDataType, uint8_t aAction, uint8_t aAttrib, const std::string& aPath,
                                         const std::string& aUid, uint32_t aParamDw, uint32_t aParamDw2,
                                         uint32_t aParamDw3, const void* aBlock, uint32_t aBlockLength) {
  return CSdempWrapper::SdempWrapper_conf_modify(m_hConfHandle, aDataType, aAction, aAttrib, aPath, aUid, aParamDw,
                                                 aParamDw2, aParamDw3, aBlock, aBlockLength);
}

bool CTBConfBusiness::PathExists(const std::string& aPath) {
  return m_hConfHandle && sdemp_conf_check_path(m_hConfHandle, aPath.c_str()) == 0;
}

// Gives the action for a write: 3 for a path that stands, 1 to create it. Without a conference the
// answer is 1.
uint8_t CTBConfBusiness::ModifyOrCreate(const std::string& aPath) { return PathExists(aPath) ? 3 : 1; }

void CTBConfBusiness::RecheckVideoRequests() {
  if (!IsMeHost()) return;
  // The user list, and below it the channel ids, are copied because CheckVideoReqQueue may change
  // them during the walk. Status bit 0x200 marks a channel with a waiting request.
  const std::vector<CTBUserEx*> users = m_vecUsers;
  for (CTBUserEx* user : users) {
    std::vector<int32_t> requested;
    for (const ROSTER_VIDEO_STATUS_EX& channel : user->vecVideo)
      if (channel.status & 0x200) requested.push_back(channel.channel_id);
    for (const int32_t id : requested) CheckVideoReqQueue(user, id);
  }
}

void CTBConfBusiness::SetVideoReqCheck(int aCheck) {
  // Only the change from off to on looks through the waiting requests; setting it again while it
  // is on does not.
  const bool turnedOn = aCheck && !m_bVideoReqCheck;
  m_bVideoReqCheck = static_cast<uint32_t>(aCheck);
  if (turnedOn) RecheckVideoRequests();
}

int CTBConfBusiness::GetSdempOption(int aOption, uint32_t* aOut, uint32_t aLen) {
  // The length travels in the pointer parameter as a plain value, not as an address.
  return sdemp_get_option(m_hConfHandle, aOption, aOut, reinterpret_cast<void*>(static_cast<uintptr_t>(aLen)));
}

// Host and presenter come first, so one of them who also has 0x8000 still gets 2; otherwise that
// bit gives 3 and everyone else gets 4.
int CTBConfBusiness::GetMyRole() {
  if (IsMeHost() || IsMePresenter()) return 2;
  return (m_myUser.status & 0x8000) ? 3 : 4;
}

void CTBConfBusiness::SetFollowStatus(int bFollow) {
  // Reduced to 0 or 1 before the comparison, so a 5 after a 1 is no change and does not notify the
  // sink.
  const uint32_t follow = bFollow ? 1 : 0;
  if (follow == m_bFollowPresenter) return;
  m_bFollowPresenter = follow;
  if (m_pSink) m_pSink->OnMyFollowStatusChanged(!follow, follow);
  if (IsFollowing()) ReplaySynchronisation();
}

// A suspension overrides everything. The host follows only by his own setting, while the
// conference-wide synchronisation binds the other participants as well.
bool CTBConfBusiness::IsFollowing() {
  if (m_bSynchrSuspended) return false;
  if (IsMeHost()) return m_bFollowPresenter != 0;
  return m_bConfSynchr != 0 || m_bFollowPresenter != 0;
}

// Hands the sink the stored state again, so a participant who starts following catches up without
// waiting for the next change.
void CTBConfBusiness::ReplaySynchronisation() {
  if (!m_pSink) return;
  m_pSink->TbConfSink_OnSynchrChanged(&m_syncInfo, 0, 0);
  m_pSink->TbConfSink_OnSyncInfoChanged(&m_syncInfo);
  m_pSink->TbConfSink_OnVideoSynchrChanged(GetSyncData());
}

void CTBConfBusiness::ActionLog(const char* aType, const char* aAction, const std::string& aInfo) {
  // Entries are dropped while the meeting is not joined. Leave calls the data exchange directly
  // for its closing entry, so that one does not depend on the flag.
  if (m_bJoined) sdemp_conf_action_log(m_hConfHandle, aType, aAction, aInfo.c_str());
}
