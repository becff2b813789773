/*
 * Admits clients over command connections, pairs each with a later data connection and passes
 * session data on. A new connection waits in m_unbound until a connect PDU makes it a client's
 * command transport or a bind PDU makes it the data transport of a client already admitted; both
 * must carry the uid's key. Data then goes to the sink if there is one, otherwise straight to the
 * other clients of the same session. Losing either transport ends the client, and clients leave
 * m_clients through Remove.
 */
#include "servers/conference/SessionServer.h"

#include <algorithm>
#include <ctime>

#include "platform/network/RtConnBase.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/smpn/SmpnBindAudioPort.h"
#include "platform/smpn/SmpnClientConnect.h"
#include "platform/smpn/SmpnClientConnectResponse.h"
#include "platform/smpn/SmpnSessionData.h"
#include "servers/conference/ParticipantKey.h"

namespace {
RtResult SendPdu(IConnection* conn, CSmpnPduBase& pdu) {
  CRtMessageBlock block(pdu.GetLength());
  if (RT_FAILED(pdu.Encode(block))) return RT_ERROR_FAILURE;
  return conn->SendData(block);
}
}  // namespace

SessionServer::~SessionServer() { Stop(); }

RtResult SessionServer::Start(uint16_t port) { return m_listener.Start(port); }

void SessionServer::Stop() {
  m_listener.Stop();
  DropClients();
}

// Unbound connections go without a word to the sink, which was not told of them. Each client goes
// through Drop, which erases it, so taking the front repeatedly empties the list.
void SessionServer::DropClients() {
  for (auto& conn : m_unbound) conn->Disconnect(RT_OK);
  m_unbound.clear();
  while (!m_clients.empty()) Drop(*m_clients.front());
}

// The sink is told after the client has left the list, while gone still owns it, so the reference
// is valid during the call and no longer.
void SessionServer::Drop(SessionClient& client) {
  std::unique_ptr<SessionClient> gone = Remove(client);
  if (gone && m_sink) m_sink->OnClientLeave(*gone, RT_OK);
}

std::unique_ptr<SessionClient> SessionServer::Remove(SessionClient& client) {
  auto found = std::find_if(m_clients.begin(), m_clients.end(), [&](auto& held) { return held.get() == &client; });
  if (found == m_clients.end()) return nullptr;
  // Taken off the list before its transports are disconnected, so a disconnect notice for them
  // finds no client and the leave is not reported twice.
  std::unique_ptr<SessionClient> removed = std::move(*found);
  m_clients.erase(found);
  if (removed->command.Get()) removed->command->Disconnect(RT_OK);
  if (removed->data.Get()) removed->data->Disconnect(RT_OK);
  return removed;
}

// Unlike Drop, this tells the sink nothing; the client is destroyed before the call returns.
void SessionServer::Close(SessionClient& client) { Remove(client); }

void SessionServer::Unlist(IConnection* conn) {
  auto unbound = std::find_if(m_unbound.begin(), m_unbound.end(), [&](auto& held) { return held.Get() == conn; });
  if (unbound != m_unbound.end()) m_unbound.erase(unbound);
}

void SessionServer::OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr*) {
  if (RT_FAILED(aResult) || !conn) return;
  conn->SetSink(this);
  m_unbound.emplace_back(conn);
}

SessionClient* SessionServer::ClientOf(IConnection* conn, int* channel) {
  for (auto& client : m_clients) {
    if (client->command.Get() == conn || client->data.Get() == conn) {
      // Channel 0 is the command transport, 1 the data transport.
      if (channel) *channel = client->data.Get() == conn ? 1 : 0;
      return client.get();
    }
  }
  return nullptr;
}

void SessionServer::OnReceive(CRtMessageBlock& data, IConnection* conn) {
  CSmpnPduBase* decoded = nullptr;
  if (RT_FAILED(CSmpnPduBase::DecodePdu(data, decoded))) return;
  // The auto pointer takes its own reference first; the one left from decoding can then be
  // released without destroying the PDU.
  CRtAutoPtr<CSmpnPduBase> pdu(decoded);
  decoded->ReleaseReference();
  switch (pdu->GetType()) {
    case CSmpnClientConnect::kType: Accept(*pdu, conn); break;
    case CSmpnBindAudioPort::kType: Bind(*pdu, conn); break;
    case CSmpnSessionData::kType: Relay(*pdu, conn); break;
    default: break;
  }
}

void SessionServer::Accept(CSmpnPduBase& pdu, IConnection* conn) {
  const auto& connect = static_cast<CSmpnClientConnect&>(pdu);
  CSmpnClientConnectResponse response;
  response.m_server_peer_id = kServerPeerId;
  response.m_result = RefusalOf(pdu);
  response.m_server_time = uint32_t(std::time(nullptr));
  SessionClient* joined = nullptr;
  if (response.m_result == 0) {
    auto client = std::make_unique<SessionClient>();
    client->sessionId = connect.m_session_id;
    client->userId = connect.m_user_id;
    client->command = conn;
    Unlist(conn);
    joined = client.get();
    m_clients.push_back(std::move(client));
    // The client's own protocol first: its data transport then takes the same road.
    ServerAddr local;
    conn->GetOption(IConnection::OPT_LOCAL_ADDR, &local);
    response.m_data_servers = DataServersOf(connect.m_user_id);
    // If the local type matches the second and third of A, B, C, the reply lists B, C, A.
    std::stable_partition(response.m_data_servers.begin(), response.m_data_servers.end(),
                          [&](const ServerAddr& addr) { return addr.nType == local.nType; });
  }
  // Refused connects are answered too. The reply goes out before the sink hears of the join, so it
  // precedes whatever the sink sends the client in response.
  SendPdu(conn, response);
  if (joined && m_sink) m_sink->OnClientJoin(*joined);
}

uint32_t SessionServer::RefusalOf(const CSmpnPduBase& pdu) const {
  // A nonzero m_refusal turns every connect away with that code, whatever key it carries.
  if (m_refusal != 0) return m_refusal;
  const auto& connect = static_cast<const CSmpnClientConnect&>(pdu);
  // Refused before it is a client: the one already in under the uid goes on undisturbed.
  if (HoldsKeyOf(connect.m_user_id, connect.m_key)) return 0;
  RT_LOG_ERROR("SessionServer::Accept, a connect without the uid's key refused, uid=" << connect.m_user_id);
  return kRefusedUid;
}

bool SessionServer::HoldsKeyOf(uint64_t userId, const std::string& key) const {
  // A uid beyond the two-byte form would be read as another participant's wherever the data
  // exchange names it. Without the meeting's secret no key can be told from another.
  if (userId == 0 || userId > SDEMP_MAX_TWO_BYTE_UID) return false;
  return ParticipantKey::Holds(m_meetingSecret, userId, key);
}

// A list set for this uid wins, even an empty one; then comes the shared list, and Addresses()
// when that is empty.
std::vector<ServerAddr> SessionServer::DataServersOf(uint64_t userId) const {
  const auto own = m_dataServersOf.find(userId);
  if (own != m_dataServersOf.end()) return own->second;
  return m_dataServers.empty() ? Addresses() : m_dataServers;
}

void SessionServer::Bind(CSmpnPduBase& pdu, IConnection* conn) {
  const auto& bind = static_cast<CSmpnBindAudioPort&>(pdu);
  // Only the client the key was made for binds, and only a data transport still to come: nobody
  // takes over another's, nor the one a client already has.
  SessionClient* client =
      HoldsKeyOf(bind.m_user_id, bind.m_key) ? AwaitingDataTransport(bind.m_session_id, bind.m_user_id) : nullptr;
  if (!client) {
    RT_LOG_ERROR("SessionServer::Bind, a bind refused, uid=" << bind.m_user_id);
    // A connection that is nobody's transport goes; a client's own stays as it was.
    if (ClientOf(conn)) return;
    // Holds the connection while Unlist drops it from the waiting list, so that it can still be
    // disconnected.
    CRtAutoPtr<IConnection> refused(conn);
    Unlist(conn);
    refused->Disconnect(RT_OK);
    return;
  }
  client->data = conn;
  Unlist(conn);
  // A limit set before the data transport existed was just stored, and is applied here.
  if (client->uploadLimit) conn->SetOption(RT_OPT_UPLOAD_SPEED_LIMIT, &client->uploadLimit);
}

// The missing data transport is part of the match: of two clients with the same session and uid, a
// second bind gets the one still without.
SessionClient* SessionServer::AwaitingDataTransport(const CRtString& sessionId, uint64_t userId) {
  for (auto& client : m_clients)
    if (client->sessionId == sessionId && client->userId == userId && !client->data.Get()) return client.get();
  return nullptr;
}

void SessionServer::Relay(CSmpnPduBase& pdu, IConnection* conn) {
  int channel = 0;
  SessionClient* from = ClientOf(conn, &channel);
  if (!from) return;
  CRtMessageBlock* payload = static_cast<CSmpnSessionData&>(pdu).GetPayload();
  // With a sink the server forwards nothing itself, and the sink is handed the payload even when
  // it is null.
  if (m_sink) {
    m_sink->OnClientData(*from, channel, payload);
    return;
  }
  if (!payload) return;
  for (auto& client : m_clients)
    if (client.get() != from && client->sessionId == from->sessionId) Send(*client, channel, *payload);
}

RtResult SessionServer::Send(SessionClient& to, int channel, CRtMessageBlock& payload) {
  // Data for channel 1 falls back to the command transport until a data transport is bound.
  IConnection* conn = channel == 1 && to.data.Get() ? to.data.Get() : to.command.Get();
  if (!conn) return RT_ERROR_NOT_FOUND;
  CSmpnSessionData pdu(&payload);
  return SendPdu(conn, pdu);
}

void SessionServer::SetUploadLimit(SessionClient& to, uint32_t bytesPerSecond) {
  to.uploadLimit = bytesPerSecond;
  if (to.data.Get()) to.data->SetOption(RT_OPT_UPLOAD_SPEED_LIMIT, &to.uploadLimit);
}

void SessionServer::OnSend(IConnection* conn) {
  SessionClient* client = ClientOf(conn);
  if (client && m_sink) m_sink->OnClientSend(*client);
}

void SessionServer::OnDisconnect(RtResult reason, IConnection* conn) {
  // A connection that never became a transport is just dropped here; for a client, losing one
  // transport disconnects the other through Remove.
  Unlist(conn);
  // A client without either transport has left.
  SessionClient* client = ClientOf(conn);
  if (!client) return;
  std::unique_ptr<SessionClient> gone = Remove(*client);
  if (m_sink) m_sink->OnClientLeave(*gone, reason);
}
