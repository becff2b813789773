/*
 * Takes a client from the join call to an open session, then passes session data between the
 * server port and the peer sink. A join through an access server pings the given addresses, sends
 * a join request on the winning connection and connects the server port to the servers named in
 * the answer; a direct join connects the port at once. The command transport then carries the
 * connect PDU, whose response opens the session and starts the data transport. m_status records
 * how far this has come: the connect response needs SESSION_JOINING, sending needs SESSION_OPEN.
 */
#include "platform/smpn/SmpnNode.h"

#include "platform/network/RtConnBase.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/serverpdu/AIOServerPduDecoder.h"
#include "platform/serverpdu/ClientJoinConferenceRequest.h"
#include "platform/serverpdu/ClientJoinConferenceResponse.h"
#include "platform/serverpdu/ServerCommon.h"
#include "platform/smpn/SmpnBindAudioPort.h"
#include "platform/smpn/SmpnClientConnect.h"
#include "platform/smpn/SmpnClientConnectResponse.h"
#include "platform/smpn/SmpnSessionData.h"
#include "platform/smpn/SmpnSessionProvider.h"

namespace {
constexpr int kNoAccessServer = 11000;
constexpr int kNoCommandTransport = 11001;
// A bit of the join flags, not a value: flags 3 joins directly, flags 2 goes through an access
// server.
constexpr int kDirectJoin = 1;
}  // namespace

CSmpnNode::CSmpnNode(CSmpnSessionProvider* provider) : m_provider(provider) {
  RT_LOG_DEBUG("[SMPN]" << "CSmpnNode" << " this=" << static_cast<void*>(this));
}

CSmpnNode::~CSmpnNode() {
  RT_LOG_DEBUG("[SMPN]" << "~CSmpnNode" << " this=" << static_cast<void*>(this));
  DeleteServerPort(RT_OK);
  m_ping = nullptr;
  m_session_sink = nullptr;
  m_peer_sink = nullptr;
  if (m_provider) m_provider->RemoveSession(this);
  DropAccessConnection();
}

// A name with two IPs gives two entries with the same port and type, and a name that does not
// resolve gives none, so the result can be empty.
std::vector<ServerAddr> CSmpnNode::Resolved(const std::vector<ServerAddr>& addresses) {
  std::vector<ServerAddr> resolved;
  for (const ServerAddr& addr : addresses) {
    std::vector<CRtString> ips;
    GetIpWithHostName(addr.strIP.c_str(), ips);
    for (const CRtString& ip : ips)
      if (!ip.empty()) resolved.push_back({ip, addr.nPort, addr.nType});
  }
  return resolved;
}

RtResult CSmpnNode::Join_session(const std::vector<ServerAddr>& server_ips, uint32_t siteId, const std::string& siteName,
                                 const std::string& sessionId, const std::string& key, uint64_t userId,
                                 uint64_t clientValue, int flags) {
  RT_ASSERTE_RETURN(m_session_sink, RT_ERROR_NOT_INITIALIZED);
  RT_ASSERTE_RETURN(!server_ips.empty(), RT_ERROR_INVALID_ARG);
  RT_LOG_INFO("[SMPN]" << "CSmpnNode::Join_session, sessionid=" << sessionId << ", uid= " << userId
                       << " this=" << static_cast<void*>(this));
  m_site_id = siteId;
  m_site_name = siteName;
  m_key = key;
  m_user_id = userId;
  m_client_value = clientValue;
  m_session_id = sessionId;
  // Set before anything is started, because SendJoinRequest and HandleConnectResponse refuse to
  // run in another status.
  m_status = SESSION_JOINING;

  if (flags & kDirectJoin) {
    // A port left from an earlier join is closed, not left connected.
    if (m_svr_port) RtLogAssertFailed(__FILE__, __LINE__, "!m_svr_port");
    DeleteServerPort(RT_OK);
    m_svr_port = new CServerPort(this);
    const RtResult result = m_svr_port->Connect(server_ips);
    if (RT_FAILED(result)) {
      // This failure reaches the caller as the return value only; the session sink is not called
      // for it.
      DeleteServerPort(RT_OK);
      m_status = SESSION_CLOSED;
    }
    return result;
  }
  RT_ASSERTE_RETURN(m_ping.Get() == nullptr, RT_ERROR_OUT_OF_MEMORY);
  m_ping = new CAIOPing(this);
  CRtTimeValue timeout(kPingAttemptSeconds);
  const RtResult result = m_ping->StartPing(server_ips, &timeout);
  if (RT_FAILED(result)) {
    // No access server can even be tried: the join fails now, and says so.
    m_ping = nullptr;
    m_status = SESSION_CLOSED;
  }
  return result;
}

// The session sink is cleared before the transports close, so nothing that Disconnect sets off is
// reported to an owner that has already left.
void CSmpnNode::Leave(int reason) {
  m_session_sink = nullptr;
  m_peer_sink = nullptr;
  Disconnect(reason);
}

void CSmpnNode::Disconnect(int reason) {
  m_status = SESSION_CLOSED;
  m_peer_sink = nullptr;
  DeleteServerPort(reason);
  m_ping = nullptr;
  DropAccessConnection();
}

int CSmpnNode::SendData(CRtMessageBlock& data, int channel) {
  RT_ASSERTE_RETURN(m_status == SESSION_OPEN, RT_ERROR_INVALID_STATE);
  if (!m_svr_port) return RT_ERROR_OUT_OF_MEMORY;
  // The PDU shares the caller's bytes and has to live until SendPdu returns, since its payload is
  // linked into the message, not copied.
  CSmpnSessionData pdu(&data);
  return m_svr_port->SendPdu(pdu, channel);
}

void CSmpnNode::SendMessage(CRtMessageBlock& data) {
  // Checking the status here drops the message quietly when the session is not open, where
  // SendData would assert.
  if (m_status == SESSION_OPEN) SendData(data, 0);
}

int CSmpnNode::SetOption(uint32_t type, void* value) {
  if (!m_svr_port) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return RT_ERROR_OUT_OF_MEMORY;
  }
  // The value must point to a uint32_t; the cast cannot check it.
  return m_svr_port->SetOption(type, static_cast<uint32_t*>(value));
}

void CSmpnNode::DeleteServerPort(int reason) {
  if (!m_svr_port) return;
  // The member is cleared before Disconnect, so a callback that comes back here finds null and
  // does not delete the port a second time.
  CServerPort* port = m_svr_port;
  m_svr_port = nullptr;
  port->Disconnect(reason);
  delete port;
}

void CSmpnNode::DropAccessConnection() {
  // The timer is cancelled even without a connection, and a repeated call does no harm.
  m_timer.Cancel();
  if (!m_aio_conn.Get()) return;
  m_aio_conn->Disconnect(RT_OK);
  m_aio_conn = nullptr;
}

void CSmpnNode::FailJoin(int reason) {
  // Closed before the sink is called, so an owner that asks for the status in OnSessionLeft sees
  // the final one.
  m_status = SESSION_CLOSED;
  if (m_session_sink) m_session_sink->OnSessionLeft(reason);
}

void CSmpnNode::OnPingResult(int aResult, IConnection* conn) {
  // The owner may release the node when FailJoin reports to it, so self keeps it alive to the end;
  // winner does the same for the connection while the ping is let go.
  CRtAutoPtr<CSmpnNode> self(this);
  CRtAutoPtr<IConnection> winner(conn);
  m_ping = nullptr;
  if (aResult != RT_OK || !conn) {
    FailJoin(kNoAccessServer);
    return;
  }
  m_aio_conn = conn;
  conn->SetSink(this);
  SendJoinRequest();
}

RtResult CSmpnNode::SendJoinRequest() {
  RT_ASSERTE_RETURN(m_status == SESSION_JOINING, RT_ERROR_INVALID_STATE);
  // The request carries the low 16 bits of the user id, so 65537 goes out as 1; the connect and
  // bind PDUs are given m_user_id uncut.
  CClientJoinConferenceRequest request(m_site_id, m_site_name, m_session_id, m_key, uint16_t(m_user_id));
  CRtMessageBlock block(request.GetLength());
  if (RT_FAILED(request.Encode(block))) {
    RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    return RT_ERROR_FAILURE;
  }
  // Started before the send, so a send that fails still ends the join, through OnTimer after 10
  // seconds.
  m_timer.Schedule(this, CRtTimeValue(kJoinAnswerSeconds), 1);
  return m_aio_conn->SendData(block, 1, 4, 0, -1);
}

void CSmpnNode::OnReceive(CRtMessageBlock& data, IConnection* conn) {
  if (m_aio_conn.Get() != conn) {
    RtLogAssertFailed(__FILE__, __LINE__, "m_aio_conn.Get() == pConn");
    return;
  }
  // The access connection serves for one answer. It is dropped before the answer is handled, which
  // also stops the join timer, and keep holds it while its own callback is still running.
  CRtAutoPtr<CSmpnNode> self(this);
  CRtAutoPtr<IConnection> keep(conn);
  DropAccessConnection();
  HandleJoinAnswer(data);
}

void CSmpnNode::HandleJoinAnswer(CRtMessageBlock& data) {
  CAIOPduBase* decoded = nullptr;
  const RtResult decodeResult = CAIOServerPduDecoder::DecodePdu(data, decoded);
  CRtAutoPtr<CAIOPduBase> pdu(decoded);
  if (decoded) decoded->ReleaseReference();  // held by pdu
  // Anything but a join response is no answer to the join.
  if (RT_FAILED(decodeResult) || pdu->GetType() != CClientJoinConferenceResponse::kType) {
    RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    FailJoin(kNoAccessServer);
    return;
  }
  const auto& response = static_cast<const CClientJoinConferenceResponse&>(*pdu);
  if (response.result != 0) {
    // The access server's own result number is handed on as the reason.
    FailJoin(int(response.result));
    return;
  }
  RT_LOG_INFO("[SMPN]" << "Aio ping succeeded, data server ip(" << uint32_t(response.data_servers.size())
                       << ")=" << response.data_servers << " this=" << static_cast<void*>(this));
  DeleteServerPort(RT_OK);
  m_svr_port = new CServerPort(this);
  if (RT_FAILED(m_svr_port->Connect(Resolved(response.data_servers)))) {
    // Not one address of the answer resolves: the session server cannot be reached.
    DeleteServerPort(RT_OK);
    FailJoin(kNoCommandTransport);
  }
}

void CSmpnNode::OnDisconnect(RtResult reason, IConnection* conn) {
  if (m_aio_conn.Get() != conn) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return;
  }
  CRtAutoPtr<CSmpnNode> self(this);
  // Dropping the connection cancels the timer too, so the same join is not reported as failed a
  // second time.
  DropAccessConnection();
  FailJoin(reason);
}

void CSmpnNode::OnSend(IConnection*) { RtLogAssertFailed(__FILE__, __LINE__, "false"); }

void CSmpnNode::OnTimer(CRtTimerWrapper*) {
  RT_LOG_ERROR("[SMPN]" << "CSmpnNode::OnTimer, need retry timeout, confid=" << m_session_id
                        << " this=" << static_cast<void*>(this));
  CRtAutoPtr<CSmpnNode> self(this);
  // With m_aio_conn cleared, an answer that comes after the timeout no longer matches in OnReceive
  // and is ignored.
  DropAccessConnection();
  FailJoin(kNoAccessServer);
}

void CSmpnNode::OnServerConnected(bool isData) {
  // A connect notice that arrives after the port was deleted has nothing to send on.
  if (!m_svr_port) return;
  if (!isData) {
    RT_LOG_INFO("[SMPN]" << "CSmpnNode::OnServerConnected, client connect smpns." << " this=" << static_cast<void*>(this));
    CSmpnClientConnect connect(m_session_id, m_user_id, m_client_value, m_key, 4, 327, 0);
    if (RT_FAILED(m_svr_port->SendPdu(connect, 0))) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    return;
  }
  RT_LOG_INFO("[SMPN]" << "CSmpnNode::OnServerConnected, bind data port, uid=" << m_user_id
                       << " this=" << static_cast<void*>(this));
  // The key proves the bind comes from the client the connect was taken for.
  CSmpnBindAudioPort bind(m_session_id, m_user_id, m_key);
  if (RT_FAILED(m_svr_port->SendPdu(bind, 1))) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
}

void CSmpnNode::OnServerData(CSmpnPduBase* pdu) {
  CRtAutoPtr<CSmpnNode> self(this);
  // Handled ahead of the status check, because this response arrives while the session is still
  // joining.
  if (pdu->GetType() == CSmpnClientConnectResponse::kType) {
    HandleConnectResponse(pdu);
    return;
  }
  if (m_status != SESSION_OPEN) {
    RtLogAssertFailed(__FILE__, __LINE__, "m_status==SESSION_OPEN");
    return;
  }
  if (pdu->GetType() != CSmpnSessionData::kType) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return;
  }
  if (!m_peer_sink) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return;
  }
  if (CRtMessageBlock* payload = static_cast<CSmpnSessionData*>(pdu)->GetPayload()) {
    m_peer_sink->OnPeerData(*payload);
  } else {
    // A message with no bytes after its type has a null payload; the sink takes a reference, so it
    // is given a block of length 0.
    CRtMessageBlock empty(0);
    m_peer_sink->OnPeerData(empty);
  }
}

void CSmpnNode::HandleConnectResponse(CSmpnPduBase* pdu) {
  const auto& response = *static_cast<CSmpnClientConnectResponse*>(pdu);
  RT_LOG_INFO("[SMPN]" << "CSmpnNode::OnServerData, receive smpns client connect response, result=" << response.m_result
                       << ", data server ip=" << response.m_data_servers << " this=" << static_cast<void*>(this));
  // Only the answer to this join opens the session: a repeated or replayed one would connect a
  // second data transport and announce the server peer again.
  RT_ASSERTE_RETURN_VOID(m_status == SESSION_JOINING);
  if (response.m_result != 0) {
    m_status = SESSION_CLOSED;
    OnServerDisconnect(int(response.m_result), false);
    return;
  }
  // Opened before the sinks are called, because SendData refuses other statuses and an owner may
  // want to send from OnPeerJoin.
  m_status = SESSION_OPEN;
  if (const RtResult result = m_svr_port->Connect(Resolved(response.m_data_servers)); RT_FAILED(result)) {
    // Without a data transport documents and video would stall: the session is lost instead.
    m_status = SESSION_CLOSED;
    OnServerDisconnect(result, true);
    return;
  }
  const uint64_t serverPeer = response.m_server_peer_id;
  if (m_session_sink) m_session_sink->OnSessionJoin(0, response.m_server_time);
  // The sink is tested again because the owner may call Leave inside OnSessionJoin, which clears
  // it. The node passes itself as the server's peer, and the owner has to set a peer sink on it
  // before session data can be delivered.
  if (m_session_sink) m_session_sink->OnPeerJoin(serverPeer, true, this, "", 0);
}

// The loss of either transport ends both, as the whole port is deleted. The session sink hears
// first; m_peer_sink is read after that call, since the owner may have cleared it by leaving.
void CSmpnNode::OnServerDisconnect(int reason, bool) {
  CRtAutoPtr<CSmpnNode> self(this);
  DeleteServerPort(RT_OK);
  if (m_status == SESSION_JOINING) m_status = SESSION_CLOSED;  // the join ended here
  if (m_session_sink) m_session_sink->OnSessionLeft(reason);
  if (m_peer_sink) m_peer_sink->OnPeerDisconnect(reason);
}

void CSmpnNode::OnServerSend(bool isData) {
  if (m_status != SESSION_OPEN) {
    RtLogAssertFailed(__FILE__, __LINE__, "m_status==SESSION_OPEN");
    return;
  }
  // The numbers match the channels of SendData: 1 for the data transport, 0 for the command
  // transport.
  if (m_peer_sink) m_peer_sink->OnPeerSend(isData ? 1 : 0);
}
