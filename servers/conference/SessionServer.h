#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/connprovider/IConnProvider.h"
#include "platform/connprovider/IConnection.h"
#include "platform/network/RtAutoPtr.h"
#include "servers/conference/ConferenceListener.h"
#include "servers/conference/MeetingServerHost.h"
#include "servers/conference/SessionServerSink.h"

class CRtMessageBlock;
class CSmpnPduBase;

// One client of the session server: its session, its user and its two transports.
struct SessionClient {
  CRtString sessionId;
  uint64_t userId = 0;
  CRtAutoPtr<IConnection> command;
  CRtAutoPtr<IConnection> data;
  // Bytes per second, applied to the data transport once it is bound; 0 for none.
  uint32_t uploadLimit = 0;
};

// The loopback session server: accepts clients' connects, binds their data transports and relays
// session data (to the sink when one is set, else to the other clients of the same session on the
// same channel). Used on one network thread.
class SessionServer : public IConnProviderSink, public IConnectionSink {
 public:
  static constexpr uint64_t kServerPeerId = MeetingServerHost::kSessionServerUid;
  // The refusal of a client that names a uid not its own: the uid is another's.
  static constexpr uint32_t kRefusedUid = 203;

  SessionServer() = default;
  ~SessionServer() override;

  RtResult Start(uint16_t port);
  void Stop();
  std::vector<ServerAddr> Addresses() const { return m_listener.Addresses(); }

  // Connects are refused with this result when it is not 0.
  void SetRefusal(uint32_t result) { m_refusal = result; }
  // A client is taken only for the uid whose key (ParticipantKey) of the meeting's secret it gives,
  // at its connect and at its bind; another connect is refused with kRefusedUid. Until the server
  // is given a secret it takes nobody.
  void AdmitOnlyKeysOf(const std::string& aMeetingSecret) { m_meetingSecret = aMeetingSecret; }
  // The data servers announced to clients; the server's own addresses when empty.
  void SetDataServers(const std::vector<ServerAddr>& servers) { m_dataServers = servers; }
  // The data servers announced to one user in place of those above (a user whose road to the
  // server differs from the others').
  void SetDataServersOf(uint64_t userId, const std::vector<ServerAddr>& servers) { m_dataServersOf[userId] = servers; }
  void SetSink(SessionServerSink* sink) { m_sink = sink; }

  // Sends session data to a client on channel 0 (command) or 1 (data, the command transport while
  // the client has none).
  RtResult Send(SessionClient& to, int channel, CRtMessageBlock& payload);
  // The limit of what goes to the client on its data transport, in bytes per second.
  void SetUploadLimit(SessionClient& to, uint32_t bytesPerSecond);
  const std::vector<std::unique_ptr<SessionClient>>& Clients() const { return m_clients; }
  // Closes the client's transports and forgets it; the sink hears nothing of it.
  void Close(SessionClient& client);
  // Closes the client's transports, as a connection that breaks: the sink hears the client leave.
  void Drop(SessionClient& client);
  // Closes every client's transports, as a server that goes away.
  void DropClients();

  void OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr* peer) override;
  void OnReceive(CRtMessageBlock& data, IConnection* conn) override;
  void OnDisconnect(RtResult reason, IConnection* conn) override;
  void OnSend(IConnection* conn) override;

 private:
  void Accept(CSmpnPduBase& pdu, IConnection* conn);
  // The result of a connect: 0 when it is taken.
  uint32_t RefusalOf(const CSmpnPduBase& pdu) const;
  // Whether the key is the one the site hands the uid's participant, for a uid the meeting's
  // updates can name.
  bool HoldsKeyOf(uint64_t userId, const std::string& key) const;
  // The client of the session and uid whose data transport is still to come; null when none.
  SessionClient* AwaitingDataTransport(const CRtString& sessionId, uint64_t userId);
  std::vector<ServerAddr> DataServersOf(uint64_t userId) const;
  void Bind(CSmpnPduBase& pdu, IConnection* conn);
  void Relay(CSmpnPduBase& pdu, IConnection* conn);
  SessionClient* ClientOf(IConnection* conn, int* channel = nullptr);
  // Takes the client out of the list; its transports are closed when it goes.
  std::unique_ptr<SessionClient> Remove(SessionClient& client);
  // Drops a connection from those that are no client's transport yet.
  void Unlist(IConnection* conn);

  ConferenceListener m_listener{this};
  std::vector<CRtAutoPtr<IConnection>> m_unbound;
  std::vector<std::unique_ptr<SessionClient>> m_clients;
  std::vector<ServerAddr> m_dataServers;
  std::map<uint64_t, std::vector<ServerAddr>> m_dataServersOf;
  uint32_t m_refusal = 0;
  std::string m_meetingSecret;
  SessionServerSink* m_sink = nullptr;
};
