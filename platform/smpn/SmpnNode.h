#pragma once

#include <cstdint>
#include <vector>

#include "platform/connprovider/IConnection.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtTimerWrapper.h"
#include "platform/smpn/AIOPing.h"
#include "platform/smpn/ISmpnSession.h"
#include "platform/smpn/ServerPort.h"

class CSmpnSessionProvider;

// The client end of one conference session: finds the session server through an access server
// (or is given it), opens the session on its command transport, connects the data transport and
// is then the data exchange's peer. Single-thread: every call and callback on one thread.
class CSmpnNode : public CAIOPingSink,
                  public IConnectionSink,
                  public IServerPortSink,
                  public ISmpnPeer,
                  public ISmpnSession,
                  public CRtReferenceControlT<CRtMutexNullSingleThread>,
                  public CRtTimerWrapperSink {
 public:
  enum Status : uint32_t { SESSION_INIT = 1, SESSION_JOINING = 2, SESSION_OPEN = 3, SESSION_CLOSED = 4 };
  // How long the access server has to answer the join request.
  static constexpr int kJoinAnswerSeconds = 10;
  // How long each connect attempt to an access server may take.
  static constexpr int kPingAttemptSeconds = 5;

  explicit CSmpnNode(CSmpnSessionProvider* provider);
  ~CSmpnNode() override;

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexNullSingleThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexNullSingleThread>::ReleaseReference(); }

  // ISmpnSession
  void SetSink(ISmpnSessionSink* sink) override { m_session_sink = sink; }
  RtResult Join_session(const std::vector<ServerAddr>& server_ips, uint32_t siteId, const std::string& siteName,
                        const std::string& sessionId, const std::string& key, uint64_t userId, uint64_t clientValue,
                        int flags) override;
  void Leave(int reason) override;

  // ISmpnPeer
  void SetSink(ISmpnPeerSink* sink) override { m_peer_sink = sink; }
  // Channel 0 the command transport, 1 the data transport: 10015 unless open, 10006 without a
  // server port, 10013 when the transport is missing or full.
  int SendData(CRtMessageBlock& data, int channel) override;
  void Disconnect(int reason) override;
  // 3 upload limit in kilobits per second, 4 download limit in bytes per second.
  int SetOption(uint32_t type, void* value) override;
  // The last message of a peer that is put out (a duplicate user id): sent on the command
  // transport while the session is still open.
  void SendMessage(CRtMessageBlock& data) override;

  Status GetStatus() const { return m_status; }

  // CAIOPingSink
  void OnPingResult(int aResult, IConnection* conn) override;
  void OnPingDestroy() override { m_ping = nullptr; }
  // IConnectionSink, for the access connection
  void OnReceive(CRtMessageBlock& data, IConnection* conn) override;
  void OnDisconnect(RtResult reason, IConnection* conn) override;
  void OnSend(IConnection* conn) override;
  // IServerPortSink
  void OnServerConnected(bool isData) override;
  void OnServerData(CSmpnPduBase* pdu) override;
  void OnServerDisconnect(int reason, bool isData) override;
  void OnServerSend(bool isData) override;
  // CRtTimerWrapperSink
  void OnTimer(CRtTimerWrapper* timer) override;

 private:
  RtResult SendJoinRequest();
  void HandleJoinAnswer(CRtMessageBlock& data);
  void HandleConnectResponse(CSmpnPduBase* pdu);
  // Closes the access connection and the join timer.
  void DropAccessConnection();
  void DeleteServerPort(int reason);
  // The join ends before the session opened: closed, and the owner told why.
  void FailJoin(int reason);
  // Every address text resolved to its IPs, each with the port and protocol it came with.
  static std::vector<ServerAddr> Resolved(const std::vector<ServerAddr>& addresses);

  uint32_t m_site_id = 0;
  CRtString m_site_name;
  CRtString m_key;
  uint64_t m_user_id = 0;
  uint64_t m_client_value = 0;
  CRtString m_session_id;
  ISmpnSessionSink* m_session_sink = nullptr;
  ISmpnPeerSink* m_peer_sink = nullptr;
  CRtAutoPtr<CAIOPing> m_ping;
  CServerPort* m_svr_port = nullptr;
  CRtAutoPtr<IConnection> m_aio_conn;
  Status m_status = SESSION_INIT;
  CSmpnSessionProvider* m_provider;
  CRtTimerWrapper m_timer;
};
