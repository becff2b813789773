#pragma once
// A conference as its client uses it, for the data exchange's tests: it joins through one
// server peer (its session's, or one it is given), submits the application's updates and keeps
// what it would report to the application.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/serverpdu/ServerAddr.h"
#include "platform/smpn/ISmpnSession.h"

namespace testkit {

class DempTestClient : public CDempConf {
 public:
  struct Notification {
    int type;
    SdempDataPtr update;
  };

  DempTestClient(const std::string& aConfId, uint64_t aUserId, IMemFileCache* aCache);

  // Links to the server through the session peer and starts the handshake.
  CDempPeer* AttachServer(ISmpnPeer* aPeer, uint64_t aServerHandle);
  // Joins through the session with the key the site handed the client's user: the access servers
  // name the session server, whose server peer the client then links to. 0 when the join is under
  // way.
  RtResult JoinSession(ISmpnSession* aSession, const std::vector<ServerAddr>& aAccessServers, const std::string& aKey);
  // Leaves the session and lets the server peer go.
  void LeaveSession();
  // Submits application updates: 0, or the check's or the tree's refusal.
  int Modify(const SdempDataList& aUpdates);
  bool IsJoined() const { return m_state == SDEMP_CONF_STATE_JOINED; }
  CDempPeer* GetServerPeer() { return m_peer_mgr.empty() ? nullptr : m_peer_mgr.begin()->second.Get(); }

  std::vector<Notification> m_notifications;
  std::vector<std::string> m_bufferFull;
  std::vector<int> m_disconnects;
  std::vector<uint8_t> m_serverPdus;
  std::vector<int> m_sessionLeft;

  const std::string& GetMyUid() override { return m_myUid; }
  void Close() override {}
  void OnPeerDisconnected(CDempPeer* aPeer, int16_t aReason) override;
  void AddToNotifyList(int aMsgType, int aResult, const SdempDataList& aList) override;
  void OnBufferFull(const std::string& aPath) override { m_bufferFull.push_back(aPath); }
  void OnDataSubscribe(CDempPeer* aPeer, CSdempPduDataSubscribe& aPdu) override {}
  void HandleMessageRequestPdu(CDempPeer* aPeer, SdempData* aUpdate) override;
  void HandleServerPdu(uint64_t aPeerUid, CSdempPdu& aPdu) override;
  void HandlePeerRequestPdu(CDempPeer* aPeer, CSdempPduModifyRequest& aPdu) override;
  void HandlePeerUpdate(CDempPeer* aPeer, SdempData* aUpdate) override;
  void OnSessionJoin(int, uint32_t) override {}
  void OnSessionLeft(int aReason) override { m_sessionLeft.push_back(aReason); }
  void OnPeerJoin(uint64_t aPeerId, bool isServer, ISmpnPeer* aPeer, const std::string&, uint32_t) override;

 private:
  void Forward(const SdempDataList& aUpdates);

  std::string m_myUid;
  CRtAutoPtr<ISmpnSession> m_session;
  uint16_t m_joinInstance = 1;
  SdempDataList m_kept;
};

}  // namespace testkit
