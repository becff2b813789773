/*
 * Runs the accepting side of a reliable-TCP connection. The first request either creates a
 * connection, which gets a ticket and goes to the acceptor's sink, or names an existing one by
 * channel and ticket. In the second case the old object takes over the new transport, so its user
 * keeps the same connection, and the new object retires. One timer serves in turn for the wait for
 * a request, the keep-alive and the wait for a returning client. m_selfHold keeps the object alive
 * until it is handed over or closed.
 */
#include "platform/network/RtConnRlbTcpServer.h"

#include <sys/random.h>

#include <algorithm>
#include <random>

#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtConnAcceptorT.h"
#include "platform/network/RtConnRlbTcpPdu.h"
#include "platform/network/RtEventRlbTcpServerRetrieve.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMonotonicClock.h"
#include "platform/network/RtThread.h"

namespace {
// The ticket is all a returning client proves itself with, so it must not be guessable from
// the client's address or from other tickets. 0 means "no ticket" on the wire.
uint32_t NewTicket() {
  uint32_t ticket = 0;
  while (ticket == 0) {
    // A failed or short read falls back to random_device; the loop draws again if the result is 0.
    if (::getrandom(&ticket, sizeof(ticket), 0) != static_cast<ssize_t>(sizeof(ticket))) {
      std::random_device device;
      ticket = device();
    }
  }
  return ticket;
}
}  // namespace

CRtConnRlbTcpServer::CRtConnRlbTcpServer(uint32_t aConnType, CRtThread* aBindThread)
    : CRtConnRlbTcp(aConnType, aBindThread) {
  RT_LOG_DEBUG("CRtConnRlbTcpServer" << " this=" << static_cast<const void*>(this));
  // Limits how long a client may take to send its request. OnRecvConnReq cancels it; otherwise
  // OnTimer closes the connection.
  m_timer.Schedule(this, CRtTimeValue(kRequestWaitSeconds), 1);
}

CRtConnRlbTcpServer::~CRtConnRlbTcpServer() {
  RT_LOG_DEBUG("~CRtConnRlbTcpServer, channel=" << m_channel << " this=" << static_cast<const void*>(this));
}

void CRtConnRlbTcpServer::SetAcceptor(Acceptor* aAcceptor) { m_connAcceptor = aAcceptor; }

// This may drop the last reference, so callers that still touch members afterwards need a local
// hold.
void CRtConnRlbTcpServer::ReleaseSelf() { m_selfHold = nullptr; }

// Channel 0 means that the connection was never listed.
void CRtConnRlbTcpServer::RemoveFromList() {
  if (m_channel == 0 || !m_connAcceptor) return;
  if (ServerListT<CRtConnRlbTcpServer>* list = m_connAcceptor->GetServerList()) list->RemoveServer(m_channel);
}

void CRtConnRlbTcpServer::OnConnectIndication(RtResult, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) {
  RT_ASSERTE(IsOnBindThread());
  RT_ASSERTE(m_connAcceptor && m_connAcceptor->GetTPAcceptor() == aRequestId);
  RT_LOG_DEBUG("CRtConnRlbTcpServer::OnConnectIndication, transport=" << static_cast<const void*>(aTrpt)
                                                                      << " this=" << static_cast<const void*>(this));
  SetStatus(CS_CONNECTED);
  // Nobody else owns the object yet, so it holds itself. Status, hold and transport are set before
  // OpenWithSink makes this object the transport's sink.
  m_selfHold = this;
  m_lowerTransport = aTrpt;
  m_lowerTransport->OpenWithSink(this);
  m_sendBuffer.StartTimer();
}

void CRtConnRlbTcpServer::OnRecvConnReq() {
  RT_ASSERTE(IsOnBindThread());
  if (m_status != CS_CONNECTED) {
    // A second request on a connection that has one already.
    OnException(RT_ERROR_NETWORK_INVALID_PDU);
    return;
  }
  m_timer.Cancel();
  CRtAutoPtr<CRtConnRlbTcpServer> hold(this);
  // Refuses a type with a bit that the acceptor lacks: 0b111 against 0b011 leaves 0b100.
  if ((m_connType & ~m_connAcceptor->GetType()) != 0) {
    RT_LOG_WARN("CRtConnRlbTcpServer::OnRecvConnReq, invalid connType=" << m_connType
                                                                        << " this=" << static_cast<const void*>(this));
    Refuse(RT_ERROR_NETWORK_HANDSHAKE_FAILED);
    return;
  }
  // A request with channel 0 asks for a new connection; another value names the one to resume.
  if (m_channel == 0) {
    AcceptNew();
  } else {
    AcceptResume();
  }
}

void CRtConnRlbTcpServer::AcceptNew() {
  // Only connections that can be resumed take a channel. The others stay at 0, which makes
  // OnDisconnect end them at once instead of waiting.
  if (HasType(CRtConnectionManager::CTYPE_PDU_RECONNECT)) {
    m_channel = m_connAcceptor->GetServerList()->AddServer(this);
    if (m_channel == 0) {
      RT_LOG_WARN("CRtConnRlbTcpServer::OnRecvConnReq, too many connections!" << " this=" << static_cast<const void*>(this));
      Refuse(RT_ERROR_NETWORK_NO_FREE_CHANNEL);
      return;
    }
  }
  m_ticket = NewTicket();
  RT_LOG_DEBUG("CRtConnRlbTcpServer::OnRecvConnReq, channel=" << m_channel << " connType=" << ConnTypeTag(m_connType)
                                                              << " ticket=" << m_ticket
                                                              << " this=" << static_cast<const void*>(this));
  RtResult rv = m_sendBuffer.SendControl(CRtConnRlbTcpPduConnResp(RT_OK, m_channel, m_recvCount, m_ticket));
  // Other errors are not fatal here: when the limit or the transport takes only part, the rest of
  // the response stays queued in the send buffer.
  if (rv == RT_ERROR_NETWORK_SOCKET_ERROR) {
    RemoveFromList();
    Reset(RT_ERROR_NETWORK_CONNECTION_RESET);
    ReleaseSelf();
    return;
  }
  SetStatus(CS_ESTABLISHED);
  StartKeepAlive();
  if (IRtAcceptorConnectorSink* sink = m_connAcceptor->GetSink()) sink->OnConnectIndication(RT_OK, this, m_connAcceptor.Get());
  // Released only after the sink has had its chance to take a reference. Without one, the object
  // may end when the caller's hold goes.
  ReleaseSelf();
}

// Healthy means established, with a live transport and something received recently. The allowed
// silence is twice the keep-alive interval but at least 2 s: interval 5 allows 10 s, interval 0
// allows 2 s. Silence of exactly that length already counts as unhealthy.
bool CRtConnRlbTcpServer::IsHealthy() {
  if (m_status != CS_ESTABLISHED || !m_lowerTransport) return false;
  bool alive = false;
  if (m_lowerTransport->GetOption(RT_OPT_TRANSPORT_IS_ALIVE, &alive) != RT_OK || !alive) return false;
  const int64_t silentUsec = (CRtMonotonicClock::Now() - m_lastReceived).GetTotalInUsec();
  const int64_t graceUsec = std::max<int64_t>(2, 2 * int64_t(m_keepAliveInterval)) * 1000000;
  return silentUsec < graceUsec;
}

void CRtConnRlbTcpServer::AcceptResume() {
  ServerListT<CRtConnRlbTcpServer>* list = m_connAcceptor->GetServerList();
  CRtAutoPtr<CRtConnRlbTcpServer> old = list ? list->GetServer(m_channel) : nullptr;
  if (!old) {
    RT_LOG_WARN("CRtConnRlbTcpServer::OnRecvConnReq, reconnect server not found! channel="
                << m_channel << " this=" << static_cast<const void*>(this));
    Refuse(RT_ERROR_NETWORK_CONNECTION_RESET);
    return;
  }
  // Checked before anything is changed, so a wrong ticket leaves the old connection as it was.
  if (old->m_ticket != m_ticket) {
    RT_LOG_WARN("CRtConnRlbTcpServer::OnRecvConnReq, ticket not match! newticket="
                << m_ticket << " oldticket=" << old->m_ticket << " channel=" << m_channel
                << " oldserver=" << static_cast<const void*>(old.Get()) << " this=" << static_cast<const void*>(this));
    Refuse(RT_ERROR_NETWORK_TICKET_MISMATCH);
    return;
  }
  const bool sameThread = old->m_bindThread == m_bindThread;
  CRtBindThreadInfo info(old->m_bindThread, m_connAcceptor->GetWeight());
  // The transport moves to the old connection's thread, because the old object is to become its
  // sink.
  m_lowerTransport->SetOption(RT_OPT_BIND_THREAD, &info);
  if (sameThread) {
    RT_LOG_INFO("CRtConnRlbTcpServer::OnRecvConnReq, reconnect in same thread. server="
                << static_cast<const void*>(old.Get()) << " channel=" << m_channel << " ack=" << m_ack
                << " ticket=" << m_ticket << " this=" << static_cast<const void*>(this));
    RT_ASSERTE(old->m_status != CS_UNCONNECTED);
    Retrieve(old.Get());
    return;
  }
  RT_LOG_DEBUG("CRtConnRlbTcpServer::OnRecvConnReq, reconnect case. server="
               << static_cast<const void*>(old.Get()) << " channel=" << m_channel << " ack=" << m_ack
               << " ticket=" << m_ticket << " this=" << static_cast<const void*>(this));
  // The old object's state belongs to its own thread, so the takeover is posted there instead of
  // being run here. m_selfHold is not released on this path, which keeps this object alive in the
  // meantime.
  old->m_bindThread->GetEventQueue()->PostEvent(new CRtEventRlbTcpServerRetrieve(this, old.Get()));
}

// Answers with the reason, then ends this object. No user is told, since the connection was never
// handed over. The list is left alone too: m_channel may be the number the client sent, whose
// entry belongs to another connection.
void CRtConnRlbTcpServer::Refuse(RtResult aReason) {
  m_sendBuffer.SendControl(CRtConnRlbTcpPduConnResp(static_cast<uint32_t>(aReason), m_channel, m_recvCount, m_ticket));
  Reset(RT_OK);
  ReleaseSelf();
}

// Gives the same result as an unknown channel, but with channel 0 in the response.
void CRtConnRlbTcpServer::RefuseResume() {
  m_channel = 0;
  Refuse(RT_ERROR_NETWORK_CONNECTION_RESET);
}

// Called on the new object, on the old one's thread, to pass its transport on. A refusal leaves
// the old connection running.
void CRtConnRlbTcpServer::Retrieve(CRtConnRlbTcpServer* aOld) {
  CRtAutoPtr<CRtConnRlbTcpServer> hold(this);
  // A connection that still works is not handed to whoever presents its ticket.
  if (aOld->IsHealthy()) {
    RT_LOG_WARN("CRtConnRlbTcpServer::Retrieve, old server still alive! channel="
                << m_channel << " old=" << static_cast<const void*>(aOld) << " new=" << static_cast<const void*>(this));
    Refuse(RT_ERROR_NETWORK_RESUME_BUSY);
    return;
  }
  aOld->TakeOver(this);
  // This object's part is over; its transport now belongs to the old one.
  ResetParser();
  SetStatus(CS_UNCONNECTED);
  m_sendBuffer.StopTimer();
  ReleaseSelf();
}

// Runs on the old object, whose queues, channel, ticket and user carry on over aNew's transport.
// The response must go out before any resent data, because the client is still waiting for the
// outcome of its request.
void CRtConnRlbTcpServer::TakeOver(CRtConnRlbTcpServer* aNew) {
  CRtAutoPtr<CRtConnRlbTcpServer> hold(this);
  // The client can return before this side has noticed the break, so the dead transport is closed
  // first.
  if (m_status == CS_ESTABLISHED && m_lowerTransport) {
    RT_LOG_WARN("CRtConnRlbTcpServer::Retrieve, old server status is OK! transport="
                << static_cast<const void*>(m_lowerTransport.Get()) << " old=" << static_cast<const void*>(this)
                << " new=" << static_cast<const void*>(aNew));
    m_lowerTransport->Disconnect(RT_OK);
    DropLowerTransport();
  }
  m_lowerTransport = aNew->m_lowerTransport;
  aNew->m_lowerTransport = nullptr;
  m_lowerTransport->OpenWithSink(this);
  ResetParser();
  // m_recvCount tells the client which of its reliable PDUs arrived, so it can resend the rest.
  RtResult rv = m_sendBuffer.SendControl(CRtConnRlbTcpPduConnResp(RT_OK, m_channel, m_recvCount, m_ticket));
  if (rv == RT_ERROR_NETWORK_SOCKET_ERROR) {
    CloseWith(RT_ERROR_NETWORK_CONNECTION_RESET);
    return;
  }
  SetStatus(CS_ESTABLISHED);
  m_unackedRecvBytes = 0;
  // Stops the wait for the client's return, which would otherwise close the resumed connection.
  // The idle marks and the last receive time restart as well, so that the outage does not count as
  // silence.
  m_timer.Cancel();
  m_recvFlag = false;
  m_sendFlag = false;
  m_idleTime = 0;
  m_lastReceived = CRtMonotonicClock::Now();
  StartKeepAlive();
  m_sendBuffer.StartTimer();
  // The client's own receive count came with its request to the new object. It decides which
  // retained records are released and which are sent again.
  m_ack = aNew->m_ack;
  m_sendBuffer.Resend(m_ack);
  ResumeBlockedSender();
}

// On an established connection this is the keep-alive tick, and it closes only when the connection
// has been idle too long. In other states a wait has run out: no request came, or the client did
// not return.
void CRtConnRlbTcpServer::OnTimer(CRtTimerWrapper* aId) {
  RT_ASSERTE(&m_timer == aId);
  CRtAutoPtr<CRtConnRlbTcpServer> hold(this);
  if (m_status == CS_ESTABLISHED) {
    if (!KeepAliveTickIsIdle()) return;
    RT_LOG_WARN("CRtConnRlbTcpServer::OnTimer, connection idle timeout! time=" << m_idleTime
                                                                              << " this=" << static_cast<const void*>(this));
  } else {
    RT_LOG_WARN("CRtConnRlbTcpServer::OnTimer, wait reconnecting timeout! status=" << m_status
                                                                                  << " this=" << static_cast<const void*>(this));
  }
  CloseWith(RT_ERROR_NETWORK_CONNECT_TIMEOUT);
}

// The common end for timeouts, errors and the peer's goodbye. The status is saved because Reset
// may change it. In CS_CONNECTED no user has received the connection yet, so no sink is told.
void CRtConnRlbTcpServer::CloseWith(RtResult aReason) {
  CRtAutoPtr<CRtConnRlbTcpServer> hold(this);
  const uint16_t lastStatus = m_status;
  RemoveFromList();
  Reset(aReason);
  if (lastStatus != CS_CONNECTED && m_sink) m_sink->OnDisconnect(aReason, this);
  ReleaseSelf();
}

// Returns the client's timestamp unchanged, so the client can measure the round trip by its own
// clock alone.
void CRtConnRlbTcpServer::OnRecvRtt(uint32_t aTimestamp) {
  if (m_status == CS_ESTABLISHED) m_sendBuffer.SendRtt(aTimestamp);
}

void CRtConnRlbTcpServer::OnDisconnect(RtResult aReason, IRtTransport* aTrptId) {
  RT_LOG_DEBUG("CRtConnRlbTcpServer::OnDisconnect, reason=" << aReason << " trpt=" << static_cast<const void*>(aTrptId)
                                                            << " status=" << m_status
                                                            << " this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtConnRlbTcpServer> hold(this);
  DropLowerTransport();
  switch (m_status) {
    case CS_CONNECTED:
      Reset(aReason);
      ReleaseSelf();
      return;
    case CS_ESTABLISHED:
      // A resumable connection stays listed and its user hears nothing yet. The keep-alive gives
      // way to a single wait of kResumeWaitSeconds, after which OnTimer closes it.
      if (HasType(CRtConnectionManager::CTYPE_PDU_RECONNECT) && m_channel != 0) {
        m_timer.Cancel();
        SetStatus(CS_WAIT_RECONNECT);
        m_timer.Schedule(this, CRtTimeValue(kResumeWaitSeconds), 1);
        return;
      }
      Reset(aReason);
      RT_ASSERTE(m_sink);
      if (m_sink) m_sink->OnDisconnect(aReason, this);
      return;
    default:
      return;
  }
}

// An explicit goodbye ends the connection at once, whereas a mere loss of TCP may still be
// resumed.
void CRtConnRlbTcpServer::OnRecvDisconn() {
  RT_LOG_DEBUG("CRtConnRlbTcpServer::OnRecvDisconn, trpt=" << static_cast<const void*>(m_lowerTransport.Get())
                                                           << " status=" << m_status
                                                           << " this=" << static_cast<const void*>(this));
  CloseWith(RT_ERROR_NETWORK_PEER_CLOSED);
}

void CRtConnRlbTcpServer::OnException(RtResult aReason) {
  // A connection that is already closed is not reported a second time.
  if (m_status == CS_UNCONNECTED) return;
  RT_LOG_DEBUG("CRtConnRlbTcpServer::OnException, reason=" << aReason << " status=" << m_status
                                                           << " this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtConnRlbTcpServer> hold(this);
  SendDisconn();
  CloseWith(aReason);
}

RtResult CRtConnRlbTcpServer::Disconnect(RtResult aReason) {
  if (m_status == CS_UNCONNECTED) return RT_OK;
  RT_LOG_DEBUG("CRtConnRlbTcpServer::Disconnect, reason=" << aReason << " status=" << m_status
                                                          << " this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtConnRlbTcpServer> hold(this);
  // Cleared first, so the user who asks for the end gets no OnDisconnect for it.
  m_sink = nullptr;
  SendDisconn();
  RemoveFromList();
  Reset(aReason);
  ReleaseSelf();
  return RT_OK;
}

RtResult CRtConnRlbTcpServer::SetOption(uint32_t aCommand, void* aArg) {
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  // The argument must point to a uint16_t in seconds. An established peer is told the new value
  // before the base class handles the option here.
  if (aCommand == RT_OPT_IDLE_TIMEOUT && m_status == CS_ESTABLISHED)
    m_sendBuffer.SendIdleTimeout(*static_cast<uint16_t*>(aArg));
  return CRtConnRlbTcp::SetOption(aCommand, aArg);
}

RtResult CRtConnRlbTcpServer::GetOption(uint32_t aCommand, void* aArg) {
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  // Reports the acceptor's weight as a uint32_t, or 0 when there is no acceptor.
  if (aCommand == RT_OPT_BIND_THREAD_LOAD) {
    *static_cast<uint32_t*>(aArg) = static_cast<uint32_t>(m_connAcceptor ? m_connAcceptor->GetWeight() : 0);
    return RT_OK;
  }
  return CRtConnRlbTcp::GetOption(aCommand, aArg);
}
