#pragma once
// The client side of one conference: its session to the data server, its one peer (the server),
// its copy of the shared data tree and the notifications that wait for the application.
//
// Everything runs on the controller's worker thread except the delivery of notifications
// (CheckNotification and what it calls), which runs on the thread the application polls from.
// The notify lists, the callback and the registrations are the only state both threads touch;
// each is guarded by its own mutex, and no mutex is held while an application callback runs.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "platform/network/RtMutex.h"
#include "platform/network/RtTimerWrapper.h"
#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CSdempBatchWait.h"
#include "platform/sdemp/CServerListResolver.h"
#include "platform/sdemp/sdemp_types.h"
#include "platform/serverpdu/ServerAddr.h"

class CSdempClientPdu;
class ISdempConferenceOwner;
class ISmpnSessionProvider;

class sdemp_conference_client : public CDempConf {
 public:
  static constexpr uint32_t kMaxAudioNotifications = 100;
  static constexpr uint32_t kDocSendRate = 10240;
  // A join's list names a few access servers; what lies beyond this many entries, or addresses
  // once the names are looked up, is not tried.
  static constexpr size_t kMaxServers = 16;
  // Beyond this a video's waiting frames give way to its next key frame: many seconds of any
  // video the meeting sends.
  static constexpr uint64_t kMostWaitingVideoBytes = 4u << 20;

  // aKey is the controller's "<site>-<conference>" text. Without a cache, a provider or a name
  // lookup the process-wide ones are used.
  explicit sdemp_conference_client(const std::string& aKey, IMemFileCache* aCache = nullptr,
                                   ISmpnSessionProvider* aProvider = nullptr, IServerNameLookup* aLookup = nullptr);
  ~sdemp_conference_client() override;

  // Set by the controller before Join; replaces the earlier ones.
  void SetCallback(sdemp_callback aCallback, void* aUserData);
  void SetOwner(ISdempConferenceOwner* aOwner) { m_owner = aOwner; }

  // Joining, rejoining and closing. A list that names a server by a host name is looked up first:
  // the join answers 0 at once, and a failure comes later as the joined message with 201.
  int Join(const std::string& aServers, uint32_t aSiteId, const std::string& aSiteName, uint64_t aUserId,
           uint64_t aReserved, const std::string& aKey, int aFlag);
  int Rejoin();
  // A reason up to 0 leaves at once; a positive one closes the meeting for everyone.
  int Close(int aReason);
  void Close() override { Close(0); }
  void NotifyMeetingClose(uint32_t aReason);

  // Requests of the application.
  int Modify(const SdempDataList& aUpdates);
  int SendToPeer(const std::string& aPath, uint32_t aFlags, const CRtMessageBlock* aMessage);
  int SendToServer(CSdempClientPdu* aPdu);
  int Register(const std::string& aPath, sdemp_callback aCallback, void* aUserData);
  bool FindRegistration(const std::string& aPath, sdemp_callback& aCallback, void*& aUserData);
  int SetBufferSize(uint8_t aPriority, const std::string& aPath, uint32_t aSize);
  int DataSubscribe(const std::string& aPath, uint8_t aSwitch);
  int ActionLog(const std::string& aLogType, const std::string& aAction, const std::string& aActionInfo);
  int DbQuery(uint32_t aQueryId, const std::string& aQuery);
  int GetOption(int aOption, uint32_t* aValue);
  int CheckPath(const std::string& aPath);

  // Delivers what waits: the audio list for a nonzero switch, else the ordinary list.
  void CheckNotification(int aAudioSwitch);

  // Session callbacks.
  void OnSessionJoin(int aResult, uint32_t aServerTime) override;
  void OnSessionLeft(int aReason) override;
  void OnPeerJoin(uint64_t aPeerId, bool isServer, ISmpnPeer* aPeer, const std::string& aText,
                  uint32_t aNumber) override;

  // Hooks of the data tree and the server peer.
  void OnPeerDisconnected(CDempPeer* aPeer, int16_t aReason) override;
  void AddToNotifyList(int aMsgType, int aValue, const SdempDataList& aList) override;
  void OnBufferFull(const std::string& aPath) override;
  void OnDataSubscribe(CDempPeer* aPeer, CSdempPduDataSubscribe& aPdu) override;
  void HandleMessageRequestPdu(CDempPeer* aPeer, SdempData* aUpdate) override;
  void HandleServerPdu(uint64_t aPeerUid, CSdempPdu& aPdu) override;
  void HandlePeerRequestPdu(CDempPeer* aPeer, CSdempPduModifyRequest& aPdu) override;
  void HandlePeerUpdate(CDempPeer* aPeer, SdempData* aUpdate) override;
  void OnStreamCreated(SdempData* aUpdate, uint64_t aRequestorId) override;
  void OnTimer(CRtTimerWrapper* aTimer) override;
  const std::string& GetMyUid() override { return m_myUid; }

  // Server clock minus local clock in whole seconds, the local time rounded to the nearest second.
  static int32_t ServerClockOffset(uint32_t aServerTime, uint64_t aLocalMs);

  uint32_t GetHandle() const { return m_handle; }
  const ServerAddrList& GetServers() const { return m_servers; }
  int32_t GetServerClockOffset() const { return m_serverClockOffset; }
  uint16_t GetDataVersion() const { return m_dataVersion; }
  bool IsCloseTimerRunning() const { return m_closeTimer.IsScheduled(); }
  bool IsConferenceTimerRunning() const { return m_timer.IsScheduled(); }
  CDempPeer* GetServerPeer() const { return m_peer_mgr.empty() ? nullptr : m_peer_mgr.begin()->second.Get(); }
  size_t GetNotifyCount(bool aAudio);

 protected:
  // The last reference may go on the application's thread; the object is deleted on its own.
  void OnReferenceZero() override;

 private:
  struct Notification {
    int type;
    uint32_t value;
    SdempDataList updates;
  };
  struct Registration {
    std::string path;
    sdemp_callback callback;
    void* userData;
  };
  struct Target {
    sdemp_callback callback = nullptr;
    void* userData = nullptr;
  };

  // Joining.
  void LeaveSession();
  // One entry per piece, its host still a name or an address; "[v6 address]:port" for IPv6.
  static bool ParseServers(const std::string& aServers, ServerAddrList& aList);
  bool NamesAServer() const;
  // The session's join with the servers found; the state is the caller's.
  int JoinSession(uint64_t aReserved, int aFlag);
  void LookUpServers(uint64_t aReserved, int aFlag);
  // The lookup's answer, for the join or rejoin that started it while the state is still its own.
  void OnServersLookedUp(ServerAddrList aServers, uint8_t aState, uint64_t aReserved, int aFlag);
  void EndRejoin(int aResult);

  // Own updates.
  int ProcessOwnUpdate(SdempData* aUpdate);
  void SendOwnUpdates(const SdempDataList& aUpdates);
  // Own updates wait for a peer that is still hand-shaking; the document rule differs for them.
  void SendToEveryPeer(SdempData* aUpdate, bool aOwn, CDempPeer* aExcept);
  int SendToOnlyPeer(CSdempPdu& aPdu, int aFailure);
  static void SendBufferSize(CDempPeer* aPeer, const BufferSizeRecord& aRecord);
  // The owner of a resource as messages see it: 0 own, -1 none, else the owner's peer handle.
  static int64_t MessageOwner(const CDempResourceForConf& aNode);

  // Delivery.
  // A key frame makes the frames of its video still waiting for the application, once they hold
  // more than kMostWaitingVideoBytes, give way: the decoder starts again from it, as the sending
  // side's dropping does. Called under the notify mutex.
  void DropWaitingFrames(const std::string& aPath);
  Target ConferenceTarget();
  Target TargetFor(const std::string& aPath);
  void Notify(const Notification& aNotification);
  void NotifyResourceUpdate(int aType, uint32_t aValue, const SdempDataList& aList);
  void NotifyMessage(const SdempDataList& aList);
  void NotifyClientBufferFull(const std::string& aPath);
  void NotifyClientData(const SdempDataList& aList);
  void LogQueueLengths(size_t aTaken);

  uint32_t m_handle;
  RT_THREAD_ID m_threadId;
  ISdempConferenceOwner* m_owner = nullptr;
  sdemp_callback m_callback = nullptr;
  void* m_userData = nullptr;
  std::string m_myUid;
  std::string m_siteName;
  uint16_t m_dataVersion = 1;
  std::atomic<bool> m_notifyOpen{false};
  uint16_t m_pendingJoinType = 0;
  uint32_t m_pendingJoinResult = 0;
  std::list<Registration> m_registrations;
  std::string m_key;
  std::list<Notification> m_notifyList;
  std::list<Notification> m_audioList;
  // How long audio notifications, and video frames among the others, waited for the application to
  // collect them.
  CSdempBatchWait m_audioDeliveryWait;
  CSdempBatchWait m_videoDeliveryWait;
  // Audio notifications dropped because nobody took them; the warning is written once a hundred.
  uint32_t m_audioTrimmed = 0;
  // Guards both lists, the pending join message and the callback.
  CRtMutexThreadRecursive m_notifyMutex;
  CRtMutexThreadRecursive m_registrationMutex;
  int32_t m_serverClockOffset = 0;
  // The servers as the join named them, and the addresses found for them.
  ServerAddrList m_serverEntries;
  ServerAddrList m_servers;
  std::unique_ptr<IServerNameLookup> m_ownLookup;
  CServerListResolver m_serverResolver;
  CRtTimerWrapper m_closeTimer;
  bool m_joinedOnce = false;
  SdempDataList m_waiting;
};
