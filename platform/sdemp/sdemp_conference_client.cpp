// Joining, rejoining and closing a conference, the session's callbacks and the timers.

#include "platform/sdemp/sdemp_conference_client.h"

#include <algorithm>
#include <cstdlib>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CDnsServerNameLookup.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/ISdempConferenceOwner.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/serverpdu/ServerCommon.h"
#include "platform/smpn/SmpnSessionProvider.h"

namespace {

constexpr int kRejoinRefused = 10006;
constexpr uint8_t kServerAddressKind = 2;
// A join with this bit set may come without a key.
constexpr int kDirectJoinFlag = 1;
// Rejoin refuses this user id and ends the conference instead.
constexpr uint64_t kUserWithoutRejoin = 50000;
constexpr uint32_t kCloseTimeoutReason = 117;
// Stands in for a whole group of session reasons in OnSessionLeft, and for a first join whose
// lookup led to no session.
constexpr uint32_t kSessionFailureReason = 201;

ISmpnSession* CreateSession(ISmpnSessionProvider* aProvider, const std::string& aKey) {
  return (aProvider ? aProvider : CSmpnSessionProvider::Instance())->CreateSession(aKey);
}

IMemFileCache* CacheOrDefault(IMemFileCache* aCache) {
  return aCache ? aCache : CRtSingletonT<CMemFileCacheThreadProxy>::Instance();
}

// Deletes a conference on its own thread, where its timers and peers live.
class DeleteConference : public IRtEvent {
 public:
  explicit DeleteConference(CDempConf* aConf) : m_conf(aConf) {}
  RtResult OnEventFire() override {
    delete m_conf;
    // Cleared so that the delete in OnEventDone does nothing after the event has run; if it never
    // ran, OnEventDone does the deleting.
    m_conf = nullptr;
    return RT_OK;
  }
  // A queue that refused the event has stopped: nothing runs there any more.
  void OnEventDone() override {
    delete m_conf;
    delete this;
  }

 private:
  CDempConf* m_conf;
};

}  // namespace

// The constructing thread becomes the owner, on which OnReferenceZero later has the object
// deleted. m_ownLookup must be declared ahead of m_serverResolver, because members are set in
// declaration order and the resolver's argument dereferences it when no lookup was passed in.
sdemp_conference_client::sdemp_conference_client(const std::string& aKey, IMemFileCache* aCache,
                                                 ISmpnSessionProvider* aProvider, IServerNameLookup* aLookup)
    : CDempConf(aKey, CreateSession(aProvider, aKey), CacheOrDefault(aCache)),
      m_handle(static_cast<uint32_t>(GetConfIdFromKey(aKey))),
      m_threadId(CRtThreadManager::GetThreadSelfId()),
      m_ownLookup(aLookup ? nullptr : new CDnsServerNameLookup),
      m_serverResolver(aLookup ? *aLookup : *m_ownLookup) {
  m_tree.Init(nullptr);
  RT_LOG_DEBUG("[Sdemp]" << "sdemp_conference_client, conf_id=" << m_confId << " this=" << static_cast<void*>(this));
}

sdemp_conference_client::~sdemp_conference_client() {
  RT_LOG_DEBUG("[Sdemp]" << "~sdemp_conference_client, conf_id=" << m_confId << " this=" << static_cast<void*>(this));
  // Set before LeaveSession, so that an OnSessionLeft raised by leaving returns at once instead of
  // queueing a notification.
  m_state = SDEMP_CONF_STATE_CLOSED;
  m_notifyOpen = false;
  {
    // The lists and the callback are shared with the threads that collect notifications, so they
    // are cleared under the mutex.
    CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_notifyMutex);
    m_notifyList.clear();
    m_audioList.clear();
    m_audioDeliveryWait.Dropped();
    m_videoDeliveryWait.Dropped();
    m_callback = nullptr;
    m_userData = nullptr;
  }
  LeaveSession();
  m_closeTimer.Cancel();
  m_timer.Cancel();
}

void sdemp_conference_client::OnReferenceZero() {
  // The last reference may be dropped on any thread, but the timers and peers belong to the owner.
  // Elsewhere the deletion is posted to the owner's queue.
  if (CRtThreadManager::IsEqualCurrentThread(m_threadId)) {
    delete this;
    return;
  }
  CRtThread* owner = CRtThreadManager::Instance()->GetThreadById(m_threadId);
  // With the owner thread or its queue gone, nothing could run the event, so the object is deleted
  // here.
  if (!owner || !owner->GetEventQueue()) {
    delete this;
    return;
  }
  owner->GetEventQueue()->PostEvent(new DeleteConference(this));
}

void sdemp_conference_client::SetCallback(sdemp_callback aCallback, void* aUserData) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_notifyMutex);
  m_callback = aCallback;
  m_userData = aUserData;
}

void sdemp_conference_client::LeaveSession() {
  // Makes a repeated call harmless: Close, NotifyMeetingClose and the destructor may each come
  // here for the same session.
  if (!m_session) return;
  m_session->Leave(0);
  m_session = nullptr;
}

// Reads "host:port" pieces parted by ";". One malformed piece refuses the whole list, and so does
// a trailing ";" that leaves an empty piece, unless the list is already full. aList may hold the
// earlier pieces when the result is false.
bool sdemp_conference_client::ParseServers(const std::string& aServers, ServerAddrList& aList) {
  size_t start = 0;
  while (true) {
    if (aList.size() == kMaxServers) {
      RT_LOG_WARN("[Sdemp]" << "sdemp_conference_client::ParseServers, servers beyond the first " << kMaxServers
                            << " left out: " << aServers.substr(start, 64));
      return true;
    }
    const size_t end = aServers.find(';', start);
    const std::string piece = aServers.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An IPv6 address stands in brackets, its own colons apart from the port's.
    const bool bracketed = piece.starts_with('[');
    const size_t close = bracketed ? piece.find(']') : std::string::npos;
    // In a bracketed piece the colon must directly follow the bracket: for "[h]:80" the bracket
    // closes at 2 and the colon is expected at 3. A missing "]" gives npos, which the next line
    // refuses.
    const size_t colon = !bracketed ? piece.find(':') : close == std::string::npos ? close : close + 1;
    if (colon == std::string::npos || colon >= piece.size() || piece[colon] != ':') return false;
    // Leading digits as the port, 0 when there are none; a number beyond a port is refused.
    const std::string digits = piece.substr(colon + 1, piece.find_first_not_of("0123456789", colon + 1) - colon - 1);
    // Six digits are enough to see that a number is too large, and they cannot overflow: 123456789
    // is read as 123456 and refused below. "80x" gives 80.
    const unsigned long port = digits.empty() ? 0 : std::strtoul(digits.substr(0, 6).c_str(), nullptr, 10);
    if (port > 0xFFFF) return false;
    const std::string host = bracketed ? piece.substr(1, close - 1) : piece.substr(0, colon);
    // A piece without a host names no server.
    if (!host.empty()) aList.push_back(ServerAddr{host, static_cast<uint16_t>(port), kServerAddressKind});
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

int sdemp_conference_client::Join(const std::string& aServers, uint32_t aSiteId, const std::string& aSiteName,
                                  uint64_t aUserId, uint64_t aReserved, const std::string& aKey, int aFlag) {
  // An empty key is accepted only with the direct join flag.
  if (aServers.empty() || (!(aFlag & kDirectJoinFlag) && aKey.empty())) return SDEMP_ERROR_INVALID_ARGUMENT;
  // The key goes into the action log's PDU, whose texts carry their length in 15 bits.
  if (aKey.size() >= SdempData::STRING_LEN_MAX) return SDEMP_ERROR_INVALID_ARGUMENT;
  // A refused join still (re)starts the conference timer, unless the conference is over.
  if (m_state != SDEMP_CONF_STATE_CLOSED) m_timer.Schedule(this, CRtTimeValue(0, 100000));
  // The key is a secret of the conference: only whether there is one is logged.
  RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::Join, " << "server_ips=" << aServers.c_str()
                        << ", siteid=" << aSiteId << ", sitename=" << aSiteName.c_str() << ", uid=" << aUserId
                        << ", key=" << (aKey.empty() ? "(none)" : "(set)") << ", state=" << m_state
                        << " this=" << static_cast<void*>(this));
  if (m_state != SDEMP_CONF_STATE_INIT) {
    RtLogAssertFailed(__FILE__, __LINE__, "m_state == SDEMP_CONF_STATE_INIT");
    return SDEMP_ERROR_INVALID_STATE;
  }
  m_joinedOnce = true;
  m_siteId = aSiteId;
  m_siteName = aSiteName;
  m_userId = aUserId;
  // Three bytes although two are used, because EncodeUid leaves a smaller buffer untouched.
  char uid[3] = {};
  EncodeUid(static_cast<uint32_t>(aUserId & 0xFFFF), uid, sizeof(uid));
  m_myUid.assign(uid, 2);
  m_key = aKey;
  // Each join names the servers anew, so the list holds those of the latest accepted join only.
  ServerAddrList servers;
  // Parsed into a local list, so a refused text leaves the stored servers alone and the state at
  // INIT, from which Join can be tried again.
  if (!ParseServers(aServers, servers)) return SDEMP_ERROR_INVALID_ARGUMENT;
  if (!m_session) return SDEMP_ERROR_INVALID_STATE;
  m_serverEntries = std::move(servers);
  // Must be set before the lookup starts: LookUpServers captures the state, and OnServersLookedUp
  // drops a result whose state no longer matches.
  m_state = SDEMP_CONF_STATE_JOINING;
  // RT_OK here means only that the lookup is under way. A later failure arrives as a joined
  // notification with reason 201.
  if (NamesAServer()) {
    LookUpServers(aReserved, aFlag);
    return RT_OK;
  }
  m_servers = m_serverEntries;
  const int result = JoinSession(aReserved, aFlag);
  // A session that refused never reports back: the attempt has failed.
  if (result != RT_OK) m_state = SDEMP_CONF_STATE_INIT;
  return result;
}

bool sdemp_conference_client::NamesAServer() const {
  // A single host name among plain addresses sends the whole list through the lookup.
  return !std::all_of(m_serverEntries.begin(), m_serverEntries.end(),
                      [](const ServerAddr& aServer) { return CServerListResolver::IsAddress(aServer.strIP); });
}

void sdemp_conference_client::LookUpServers(uint64_t aReserved, int aFlag) {
  // Names wait for the resolver's thread, not the worker nor the application waiting on it.
  const uint8_t state = m_state;
  m_serverResolver.Start(m_serverEntries, [this, state, aReserved, aFlag](ServerAddrList aFound) {
    OnServersLookedUp(std::move(aFound), state, aReserved, aFlag);
  });
}

int sdemp_conference_client::JoinSession(uint64_t aReserved, int aFlag) {
  // ParseServers limits the entries, but a looked-up list is taken over as it comes, so the limit
  // is applied again here.
  if (m_servers.size() > kMaxServers) m_servers.resize(kMaxServers);
  return m_session->Join_session(m_servers, m_siteId, m_siteName, m_confId, m_key, m_userId, aReserved, aFlag);
}

void sdemp_conference_client::OnServersLookedUp(ServerAddrList aServers, uint8_t aState, uint64_t aReserved,
                                                int aFlag) {
  // A close, or another join, came first.
  if (m_state != aState || !m_session) return;
  m_servers = std::move(aServers);
  // An empty lookup result takes the same failure path as a session that refuses.
  const int result = m_servers.empty() ? SDEMP_ERROR_INVALID_ARGUMENT : JoinSession(aReserved, aFlag);
  if (result == RT_OK) return;
  RT_LOG_WARN("[Sdemp]" << "sdemp_conference_client::Join, no server to join, ret=" << result
                        << " this=" << static_cast<void*>(this));
  // A failed rejoin ends the conference, while a failed first join goes back to INIT so that the
  // application may try again.
  if (aState == SDEMP_CONF_STATE_REJOINING) {
    EndRejoin(result);
    return;
  }
  m_state = SDEMP_CONF_STATE_INIT;
  AddToNotifyList(SDEMP_MSG_TYPE_JOINED, static_cast<int>(kSessionFailureReason), {});
}

int sdemp_conference_client::Rejoin() {
  // A rejoin already under way is left to finish; the repeated call counts as success.
  if (m_state == SDEMP_CONF_STATE_REJOINING) return RT_OK;
  // A closed conference stays closed: its session and callback are gone.
  if (m_state == SDEMP_CONF_STATE_CLOSED) return SDEMP_ERROR_INVALID_STATE;
  RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::Rejoin" << " this=" << static_cast<void*>(this));
  m_state = SDEMP_CONF_STATE_REJOINING;
  if (m_userId == kUserWithoutRejoin) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    EndRejoin(kRejoinRefused);
    return kRejoinRefused;
  }
  if (!m_session) {
    EndRejoin(SDEMP_ERROR_INVALID_STATE);
    return SDEMP_ERROR_INVALID_STATE;
  }
  // Names are looked up again: the first lookup may have found nothing, or old addresses.
  if (NamesAServer()) {
    LookUpServers(0, 0);
    return RT_OK;
  }
  const int result = JoinSession(0, 0);
  if (result != RT_OK) EndRejoin(result);
  return result;
}

void sdemp_conference_client::EndRejoin(int aResult) {
  // Nothing will report on a rejoin that did not start: the conference ends instead of waiting.
  RT_LOG_WARN("[Sdemp]" << "sdemp_conference_client::Rejoin failed, ret=" << aResult
                        << " this=" << static_cast<void*>(this));
  // This may drop the last reference and delete the object, so callers must not touch a member
  // after EndRejoin.
  NotifyMeetingClose(static_cast<uint32_t>(aResult));
}

int sdemp_conference_client::Close(int aReason) {
  if (m_state == SDEMP_CONF_STATE_CLOSED) return SDEMP_ERROR_INVALID_STATE;
  m_state = SDEMP_CONF_STATE_CLOSED;
  m_serverResolver.Cancel();
  // Without a positive reason everything is torn down at once and no notification is queued here.
  // With one, the session and peers stay so that the delete command can still go out, and
  // m_closeTimer finishes the work through NotifyMeetingClose.
  if (aReason <= 0) {
    m_peer_mgr.clear();
    LeaveSession();
    m_timer.Cancel();
    return RT_OK;
  }
  if (CDempPeer* server = GetServerPeer()) {
    CSdempPduDeleteConf closeMeeting(1, m_confId);
    // Cleared before sending, since the other order could discard the command along with the
    // waiting data.
    server->ClearBuffers(false);
    server->SendPdu(closeMeeting);
  } else {
    RT_LOG_WARN("[Sdemp]" << "sdemp_conference_client::Close, server disconnected, close meeting command won't be sent!"
                          << " this=" << static_cast<void*>(this));
  }
  // The state is already CLOSED, so OnSessionLeft reports nothing and this timer brings the final
  // left message.
  m_closeTimer.Schedule(this, CRtTimeValue(10, 0), 1);
  return RT_OK;
}

// The offset is in whole seconds, with local time rounded to the nearest and exactly half rounded
// down. Server time 100 and local 98600 ms give 100 - 98 - 1 = 1. The 64-bit signed arithmetic
// lets the result be negative when the local clock is ahead.
int32_t sdemp_conference_client::ServerClockOffset(uint32_t aServerTime, uint64_t aLocalMs) {
  const auto seconds = static_cast<int64_t>(aLocalMs / 1000);
  const int64_t roundUp = aLocalMs % 1000 > 500 ? 1 : 0;
  return static_cast<int32_t>(static_cast<int64_t>(aServerTime) - seconds - roundUp);
}

void sdemp_conference_client::OnSessionJoin(int aResult, uint32_t aServerTime) {
  if (aResult != RT_OK) {
    RtLogAssertFailed(__FILE__, __LINE__, "!result");
    return;
  }
  const CRtTimeValue now = CRtTimeValue::GetTimeOfDay();
  m_serverClockOffset = ServerClockOffset(aServerTime, static_cast<uint64_t>(now.GetTotalInMsec()));
}

void sdemp_conference_client::OnSessionLeft(int aReason) {
  if (m_state == SDEMP_CONF_STATE_CLOSED) return;
  int type = SDEMP_MSG_TYPE_LEFT;
  // A session lost before the join completed is reported as a joined message carrying the failure
  // reason, and INIT allows a new Join. This covers a lost rejoin too. After a completed join the
  // state stays JOINED and the message is a left one.
  if (m_state != SDEMP_CONF_STATE_JOINED) {
    m_state = SDEMP_CONF_STATE_INIT;
    type = SDEMP_MSG_TYPE_JOINED;
  }
  RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::OnSessionLeft, reason=" << aReason
                        << " this=" << static_cast<void*>(this));
  // Reasons in these ranges are merged into one: 20010 is reported as 201, while 117 passes
  // unchanged.
  const bool sessionFailure = (aReason >= 20001 && aReason <= 20026) || aReason == 11000 || aReason == 11001;
  AddToNotifyList(type, sessionFailure ? static_cast<int>(kSessionFailureReason) : aReason, {});
}

void sdemp_conference_client::OnPeerJoin(uint64_t aPeerId, bool isServer, ISmpnPeer* aPeer, const std::string&,
                                         uint32_t) {
  if (!isServer) {
    RtLogAssertFailed(__FILE__, __LINE__, "isServer");
    return;
  }
  if (m_state == SDEMP_CONF_STATE_CLOSED) {
    RT_LOG_WARN("[Sdemp]" << "sdemp_conference_client::OnPeerJoin, conference closed, uid=" << aPeerId
                          << " this=" << static_cast<void*>(this));
    return;
  }
  // The client has one server. An earlier link is let go without closing the session peer, which
  // the new link may be using.
  for (auto& [uid, old] : m_peer_mgr) {
    RT_LOG_ERROR("[Sdemp]" << "sdemp_conference_client::OnPeerJoin, old server peer found, uid=" << uid
                           << " this=" << static_cast<void*>(this));
    old->Detach();
  }
  // Cleared only after each old peer was detached, so that releasing it here leaves the session
  // peer open.
  m_peer_mgr.clear();
  CRtAutoPtr<CDempPeer> peer(new CDempPeer(this, true, aPeerId, aPeer, kDocSendRate));
  m_peer_mgr[aPeerId] = peer;
  peer->SetState(SDEMP_PEER_STATE_HAND_SHAKING);
  peer->StartTimeSync();
  RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::OnPeerJoin, confid=" << m_confId << ", uid=" << aPeerId
                        << " this=" << static_cast<void*>(this));
}

void sdemp_conference_client::OnPeerDisconnected(CDempPeer* aPeer, int16_t aReason) {
  // Holds the peer for the whole function, because the callback or the erase below could otherwise
  // drop its last reference while it is still in use.
  CRtAutoPtr<CDempPeer> keep(aPeer);
  RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::OnPeerDisconnected" << ", confid=" << m_confId
                        << ", uid=" << aPeer->GetPeerUid() << ", reason=" << aReason
                        << " this=" << static_cast<void*>(this));
  // The application is told directly on this thread, ahead of the queued resource updates; reason
  // 0 gives no such message.
  if (static_cast<uint16_t>(aReason) != 0) {
    const Target target = ConferenceTarget();
    if (target.callback)
      target.callback(target.userData, m_handle, SDEMP_MSG_TYPE_PEER_DISCONNECTED, 1, 0, nullptr);
  }
  RemovePeerBufferSizeRecords(aPeer->GetPeerUid());
  SdempDataList removed;
  m_tree.OnPeerLeft(aPeer->GetHandle(), removed);
  auto found = m_peer_mgr.find(aPeer->GetHandle());
  // The pointer is compared as well as the handle, since a newer link may already stand under the
  // same id and must stay.
  if (found != m_peer_mgr.end() && found->second.Get() == aPeer) m_peer_mgr.erase(found);
  // One version step covers the whole removal, taken before the updates are queued.
  m_tree.SetLocalIn(++m_dataVersion);
  for (const SdempDataPtr& update : removed) AddToNotifyList(SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, {update});
}

void sdemp_conference_client::OnTimer(CRtTimerWrapper* aTimer) {
  // Only the close timer ends the conference; a tick of m_timer goes to the base class.
  if (aTimer == &m_closeTimer) {
    NotifyMeetingClose(kCloseTimeoutReason);
    return;
  }
  CDempConf::OnTimer();
}

void sdemp_conference_client::NotifyMeetingClose(uint32_t aReason) {
  // Comes first, so that a session callback raised while leaving finds the conference closed and
  // does nothing.
  m_state = SDEMP_CONF_STATE_CLOSED;
  m_serverResolver.Cancel();
  LeaveSession();
  m_timer.Cancel();
  m_closeTimer.Cancel();
  m_peer_mgr.clear();
  Target target;
  {
    CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_notifyMutex);
    m_notifyList.clear();
    m_audioList.clear();
    m_audioDeliveryWait.Dropped();
    m_videoDeliveryWait.Dropped();
    // Copied under the mutex and called after it is released, so application code does not run
    // with the lock held. Clearing the members keeps later deliveries from using the callback,
    // which makes the left message the last one.
    target = Target{m_callback, m_userData};
    m_callback = nullptr;
    m_userData = nullptr;
  }
  RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::NotifyMeetingClose, reason=" << aReason
                        << " this=" << static_cast<void*>(this));
  // Removing the conference from its owner may drop the last other reference, and m_handle is
  // still read for the callback afterwards. This one keeps the object alive until the function
  // returns.
  CRtAutoPtr<sdemp_conference_client> self(this);
  if (m_owner) m_owner->RemoveConference(m_handle);
  if (target.callback) target.callback(target.userData, m_handle, SDEMP_MSG_TYPE_LEFT, aReason, 0, nullptr);
}
