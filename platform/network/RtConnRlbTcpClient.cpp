/*
 * Runs the connecting side: the first connect, the handshake, keep-alive and resumption after a
 * loss. OnConnectIndication takes the new lower transport and sends a request; OnRecvConnResp then
 * establishes or resumes the connection. A loss with the reconnect bit set cycles through
 * WaitReconnect, TryReconnect and OnConnectIndication again. m_timer serves as handshake limit,
 * keep-alive tick or reconnect deadline depending on m_status, while m_reconnectTimer only delays
 * the next attempt. Failures of the first connect go to the connector's sink, later ones to
 * m_sink, and the connector is released last.
 */
#include "platform/network/RtConnRlbTcpClient.h"

#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtConnConnectorT.h"
#include "platform/network/RtConnRlbTcpPdu.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtUtilities.h"

namespace {
// The pause before each new attempt keeps an immediately failing connect from looping without
// rest.
const CRtTimeValue kReconnectDelay(0, 100000);
constexpr uint32_t kPoorRtt = 150;
constexpr uint32_t kVeryPoorRtt = 1000;

}  // namespace

CRtConnRlbTcpClient::CRtConnRlbTcpClient(uint32_t aConnType, CRtThread* aBindThread)
    : CRtConnRlbTcp(aConnType & CRtConnectionManager::CTYPE_RELIABLE_TCP, aBindThread) {
  // With the base class's interval of 1 s this means six silent ticks, until an idle time-out
  // option changes both values.
  m_idleTimeout = 6;
  RT_LOG_DEBUG("CRtConnRlbTcpClient" << " this=" << static_cast<const void*>(this));
}

CRtConnRlbTcpClient::~CRtConnRlbTcpClient() {
  RT_LOG_DEBUG("~CRtConnRlbTcpClient, channel=" << m_channel << " this=" << static_cast<const void*>(this));
}

void CRtConnRlbTcpClient::SetConnector(Connector* aConnector) { m_connector = aConnector; }

// Must come after any report through the connector's sink. Without a connector TryReconnect does
// nothing, so this also ends reconnecting.
void CRtConnRlbTcpClient::ReleaseConnector() { m_connector = nullptr; }

// The user has no transport before the first handshake succeeds, so the failure goes to the
// connector's sink with a null transport.
void CRtConnRlbTcpClient::ReportConnectFailure(RtResult aReason) {
  IRtAcceptorConnectorSink* sink = m_connector ? m_connector->GetSink() : nullptr;
  if (sink) sink->OnConnectIndication(aReason, nullptr, m_connector.Get());
}

void CRtConnRlbTcpClient::ReportDisconnect(RtResult aReason) {
  if (m_sink) m_sink->OnDisconnect(aReason, this);
}

// Acts only between the first connect and its response, and reports nothing to either sink.
void CRtConnRlbTcpClient::CancelHandShake() {
  if (m_status != CS_CONNECTED) return;
  SetStatus(CS_UNCONNECTED);
  RT_ASSERTE(m_lowerTransport.Get());
  if (m_lowerTransport) {
    m_lowerTransport->Disconnect(RT_OK);
    m_lowerTransport = nullptr;
  }
  m_timer.Cancel();
  m_sendBuffer.StopTimer();
}

void CRtConnRlbTcpClient::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) {
  RT_ASSERTE(IsOnBindThread());
  RT_LOG_DEBUG("CRtConnRlbTcpClient::OnConnectIndication, result=" << aReason << " trpt=" << static_cast<const void*>(aTrpt)
                                                                   << " this=" << static_cast<const void*>(this));
  // The reports and ReleaseConnector below may drop the last outside reference while this method
  // is still running.
  CRtAutoPtr<CRtConnRlbTcpClient> hold(this);
  if (aReason != RT_OK) {
    // A failed first connect is final and reported, whereas a failed attempt during reconnecting
    // only leads to another wait.
    if (m_status == CS_INIT) {
      SetStatus(CS_UNCONNECTED);
      ReportConnectFailure(aReason);
      ReleaseConnector();
    } else if (m_status == CS_RECONNECTING) {
      WaitReconnect();
    } else {
      RT_ASSERTE(m_status == CS_RECONNECTING);
    }
    return;
  }
  // The connection was closed or moved on while the connect was under way, so the late transport
  // is discarded.
  if (m_status != CS_INIT && m_status != CS_RECONNECTING) {
    RT_ASSERTE(m_status == CS_RECONNECTING);
    if (aTrpt) aTrpt->Disconnect(RT_OK);
    return;
  }
  // Read before SetStatus changes it. Only a first connect starts the handshake timer, because
  // during a reconnect m_timer is left to the deadline that Reconnect schedules.
  const bool first = m_status == CS_INIT;
  SetStatus(first ? CS_CONNECTED : CS_RECONNECTED);
  // Stored before OpenWithSink, so callbacks from the transport find it in place.
  m_lowerTransport = aTrpt;
  m_lowerTransport->OpenWithSink(this);
  m_sendBuffer.StartTimer();
  // A server that accepts but never answers must not hold the connect for ever.
  if (first) m_timer.Schedule(this, CRtTimeValue(kHandshakeTimeoutSeconds), 1);
  SendConnReq();
}

// On a first connect channel, count and ticket are still 0. On a reconnect they name the session
// to resume and say how many reliable messages arrived here. The type goes as its high half:
// 0x00050002 sends 0x0005.
void CRtConnRlbTcpClient::SendConnReq() {
  m_sendBuffer.SendControl(
      CRtConnRlbTcpPduConnReq(static_cast<uint16_t>(m_connType >> 16), m_channel, m_recvCount, m_ticket));
}

void CRtConnRlbTcpClient::OnRecvConnResp(const CRtConnRlbTcpPduConnResp& aResponse) {
  RT_ASSERTE(IsOnBindThread());
  const uint16_t lastStatus = m_status;
  if (lastStatus != CS_CONNECTED && lastStatus != CS_RECONNECTED) {
    // A response nobody asked for.
    OnException(RT_ERROR_NETWORK_INVALID_PDU);
    return;
  }
  // StartKeepAlive schedules nothing without the keep-alive bit, so a timer left running here
  // would later fire as a keep-alive tick.
  m_timer.Cancel();
  if (aResponse.m_result != RT_OK) {
    RT_LOG_WARN("CRtConnRlbTcpClient::OnRecvConnResp, handshake failed! channel="
                << m_channel << ", rv=" << aResponse.m_result << ", status=" << lastStatus
                << " this=" << static_cast<const void*>(this));
    if (lastStatus == CS_RECONNECTED && static_cast<RtResult>(aResponse.m_result) == RT_ERROR_NETWORK_RESUME_BUSY) {
      // The server has not yet seen the old connection break; try again within the deadline.
      m_lowerTransport->Disconnect(RT_OK);
      DropLowerTransport();
      WaitReconnect();
      return;
    }
    Reset(RT_OK);
    // After a failed resumption the user already holds this connection, so m_sink hears of it as a
    // disconnect instead of a failed connect.
    if (lastStatus == CS_CONNECTED) {
      ReportConnectFailure(static_cast<RtResult>(aResponse.m_result));
    } else {
      ReportDisconnect(static_cast<RtResult>(aResponse.m_result));
    }
    ReleaseConnector();
    return;
  }
  SetStatus(CS_ESTABLISHED);
  // The server's channel and ticket are kept for the next SendConnReq, which needs them to resume
  // this session.
  m_channel = aResponse.m_channel;
  m_ack = aResponse.m_ack;
  m_ticket = aResponse.m_ticket;
  StartKeepAlive();
  // A resumption is not announced to the user; at most a blocked sender gets its OnSend.
  if (lastStatus == CS_RECONNECTED) {
    OnResumed();
    return;
  }
  RT_LOG_DEBUG("CRtConnRlbTcpClient::OnRecvConnResp, channel=" << m_channel << " connType=" << ConnTypeTag(m_connType)
                                                               << " ticket=" << m_ticket
                                                               << " this=" << static_cast<const void*>(this));
  IRtAcceptorConnectorSink* sink = m_connector ? m_connector->GetSink() : nullptr;
  if (sink) sink->OnConnectIndication(RT_OK, this, m_connector.Get());
}

void CRtConnRlbTcpClient::OnResumed() {
  RT_LOG_DEBUG("CRtConnRlbTcpClient::OnRecvConnResp, reconnecting case, channel="
               << m_channel << " ack=" << m_ack << " ticket=" << m_ticket << " this=" << static_cast<const void*>(this));
  CRtBindThreadInfo info(m_bindThread, 0);
  // Goes straight to the new lower transport, not through BindThread, because the connection's own
  // timers already run on this thread.
  m_lowerTransport->SetOption(RT_OPT_BIND_THREAD, &info);
  m_unackedRecvBytes = 0;
  // Silence from before the loss must not count against the new transport.
  m_recvFlag = false;
  m_sendFlag = false;
  m_idleTime = 0;
  // The response's ack tells how far the server got. Older messages are resent before the blocked
  // sender is woken, so new ones queue behind them.
  m_sendBuffer.Resend(m_ack);
  ResumeBlockedSender();
}

// The two timers are told apart by address, and m_timer's meaning by the current status. A status
// change that leaves m_timer running therefore changes what its expiry does.
void CRtConnRlbTcpClient::OnTimer(CRtTimerWrapper* aId) {
  RT_ASSERTE(IsOnBindThread());
  CRtAutoPtr<CRtConnRlbTcpClient> hold(this);
  if (aId == &m_reconnectTimer) {
    TryReconnect();
    return;
  }
  switch (m_status) {
    case CS_ESTABLISHED:
      OnKeepAliveTick();
      break;
    case CS_CONNECTED:
      OnHandshakeTimeout();
      break;
    // One deadline covers waiting, connecting and the resumption handshake alike.
    case CS_WAIT_RECONNECT:
    case CS_RECONNECTING:
    case CS_RECONNECTED:
      OnReconnectDeadline();
      break;
    default:
      break;
  }
}

void CRtConnRlbTcpClient::OnKeepAliveTick() {
  if (KeepAliveTickIsIdle()) {
    if (HasType(CRtConnectionManager::CTYPE_PDU_RECONNECT)) {
      // Reset has to come before Reconnect: it cancels m_timer and sets CS_UNCONNECTED, which in
      // the other order would undo the deadline and the waiting state. The sink is not told of the
      // loss at this point.
      Reset(RT_ERROR_NETWORK_CONNECTION_LOST);
      Reconnect();
      return;
    }
    RT_LOG_WARN("CRtConnRlbTcpClient::OnTimer, connection idle timeout! time=" << m_idleTime
                                                                              << " this=" << static_cast<const void*>(this));
    Reset(RT_ERROR_NETWORK_CONNECTION_LOST);
    ReportDisconnect(RT_ERROR_NETWORK_CONNECTION_LOST);
    ReleaseConnector();
    return;
  }
  if (!m_rttDisabled && m_status == CS_ESTABLISHED) m_sendBuffer.SendRtt(static_cast<uint32_t>(RtGetTickCount()));
}

void CRtConnRlbTcpClient::OnHandshakeTimeout() {
  RT_LOG_WARN("CRtConnRlbTcpClient::OnTimer, handshake timeout!" << " this=" << static_cast<const void*>(this));
  Reset(RT_ERROR_NETWORK_CONNECT_TIMEOUT);
  ReportConnectFailure(RT_ERROR_NETWORK_CONNECT_TIMEOUT);
  ReleaseConnector();
}

void CRtConnRlbTcpClient::OnReconnectDeadline() {
  RT_LOG_WARN("CRtConnRlbTcpClient::OnTimer, reconnect timeout! status=" << m_status
                                                                        << " this=" << static_cast<const void*>(this));
  // Reset stops neither the delayed attempt nor a connect in progress. Both are cancelled here so
  // that no new transport arrives after the failure is reported.
  m_reconnectTimer.Cancel();
  if (m_connector) m_connector->GetLowerConnector()->CancelConnect();
  Reset(RT_ERROR_NETWORK_RECONNECT_TIMEOUT);
  ReportDisconnect(RT_ERROR_NETWORK_RECONNECT_TIMEOUT);
  ReleaseConnector();
}

void CRtConnRlbTcpClient::Reconnect() {
  RT_LOG_DEBUG("CRtConnRlbTcpClient::Reconnect," << "channel=" << m_channel << " this=" << static_cast<const void*>(this));
  m_timer.Cancel();
  WaitReconnect();
  // Scheduled once per loss. Failed attempts return through WaitReconnect only, so they do not
  // extend the deadline.
  m_timer.Schedule(this, CRtTimeValue(kReconnectDeadlineSeconds), 1);
}

void CRtConnRlbTcpClient::WaitReconnect() {
  RT_ASSERTE(m_status != CS_WAIT_RECONNECT);
  SetStatus(CS_WAIT_RECONNECT);
  m_reconnectTimer.Schedule(this, kReconnectDelay, 1);
}

void CRtConnRlbTcpClient::TryReconnect() {
  if (!m_connector) return;
  const CRtInetAddr& peer = m_connector->GetPeerAddr();
  RT_LOG_DEBUG("CRtConnRlbTcpClient::OnTimer, reconnecting ... ip=" << peer.GetIpDisplayName() << " port=" << peer.GetPort()
                                                                    << " this=" << static_cast<const void*>(this));
  RT_ASSERTE_RETURN_VOID(m_status == CS_WAIT_RECONNECT);
  // Set before the connect starts, because OnConnectIndication chooses its branch by this status.
  SetStatus(CS_RECONNECTING);
  ResetParser();
  CRtTimeValue timeout(kReconnectConnectSeconds);
  m_connector->GetLowerConnector()->AsycConnect(this, peer, &timeout, nullptr);
}

void CRtConnRlbTcpClient::OnDisconnect(RtResult aReason, IRtTransport* aTrptId) {
  RT_ASSERTE(IsOnBindThread());
  RT_LOG_DEBUG("CRtConnRlbTcpClient::OnDisconnect, reason=" << aReason << " trpt=" << static_cast<const void*>(aTrptId)
                                                            << " status=" << m_status << ", channel=" << m_channel
                                                            << " this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtConnRlbTcpClient> hold(this);
  // The transport is already gone, so it is forgotten first; Reset below then finds none and does
  // not call Disconnect on it.
  DropLowerTransport();
  switch (m_status) {
    // Whoever closed the connection has dealt with the report, so a late callback adds none.
    case CS_UNCONNECTED:
      return;
    case CS_ESTABLISHED:
      m_timer.Cancel();
      if (HasType(CRtConnectionManager::CTYPE_PDU_RECONNECT)) {
        Reconnect();
        return;
      }
      Reset(aReason);
      ReportDisconnect(aReason);
      ReleaseConnector();
      return;
    case CS_CONNECTED:
      Reset(aReason);
      ReportConnectFailure(aReason);
      ReleaseConnector();
      return;
    default:
      // The transport broke during the resumption handshake. That counts as one failed attempt,
      // and m_timer is left alone.
      RT_ASSERTE(m_status == CS_RECONNECTED);
      WaitReconnect();
      return;
  }
}

// A disconnect PDU from the peer is final: no reconnect follows, even with the reconnect bit set.
void CRtConnRlbTcpClient::OnRecvDisconn() {
  RT_LOG_DEBUG("CRtConnRlbTcpClient::OnRecvDisconn, trpt=" << static_cast<const void*>(m_lowerTransport.Get())
                                                           << " status=" << m_status
                                                           << " this=" << static_cast<const void*>(this));
  const uint16_t lastStatus = m_status;
  Reset(RT_OK);
  // During the first handshake the close is reported as a failed connect.
  if (lastStatus == CS_CONNECTED) {
    ReportConnectFailure(RT_ERROR_NETWORK_PEER_CLOSED);
  } else {
    ReportDisconnect(RT_ERROR_NETWORK_PEER_CLOSED);
  }
  ReleaseConnector();
}

void CRtConnRlbTcpClient::OnRecvRtt(uint32_t aTimestamp) {
  // Unsigned subtraction stays right when the tick count wraps: a timestamp of 0xFFFFFFF0 and a
  // current tick of 0x10 give 32.
  const uint32_t rtt = static_cast<uint32_t>(RtGetTickCount()) - aTimestamp;
  if (rtt < kPoorRtt) return;
  const uint32_t change = rtt > m_lastRtt ? rtt - m_lastRtt : m_lastRtt - rtt;
  // Limits repeated warnings: after a logged 200, a value of 230 differs by 30, within the fifth
  // of 40, and is skipped, while 250 is logged. Above kVeryPoorRtt each value is logged. m_lastRtt
  // holds the last logged value, not the last measured one.
  if (rtt <= kVeryPoorRtt && change <= m_lastRtt / 5) return;
  RT_LOG_WARN("Poor network quality rtt=" << rtt << " BuffSize=" << m_sendBuffer.GetCurSize()
                                          << " this=" << static_cast<const void*>(this));
  m_lastRtt = rtt;
}

void CRtConnRlbTcpClient::OnException(RtResult aReason) {
  // Reset sets this status, so a second error raised during or after the close is not reported
  // again.
  if (m_status == CS_UNCONNECTED) return;
  RT_LOG_DEBUG("CRtConnRlbTcpClient::OnException, reason=" << aReason << " status=" << m_status
                                                           << " this=" << static_cast<const void*>(this));
  const uint16_t lastStatus = m_status;
  m_reconnectTimer.Cancel();
  // Must precede Reset, since it needs both CS_ESTABLISHED and the lower transport.
  SendDisconn();
  Reset(aReason);
  if (lastStatus == CS_CONNECTED) {
    ReportConnectFailure(aReason);
  } else {
    ReportDisconnect(aReason);
  }
  ReleaseConnector();
}

RtResult CRtConnRlbTcpClient::Disconnect(RtResult aReason) {
  if (m_status == CS_UNCONNECTED) return RT_OK;
  RT_LOG_DEBUG("CRtConnRlbTcpClient::Disconnect, reason=" << aReason << " status=" << m_status
                                                          << " this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtConnRlbTcpClient> hold(this);
  // Cleared first, so nothing during the close calls back to a user who asked for it.
  m_sink = nullptr;
  m_reconnectTimer.Cancel();
  SendDisconn();
  Reset(aReason);
  // A first connect or a reconnect may still be in progress, and Reset does not stop it.
  if (m_connector) m_connector->GetLowerConnector()->CancelConnect();
  ReleaseConnector();
  return RT_OK;
}

RtResult CRtConnRlbTcpClient::SetOption(uint32_t aCommand, void* aArg) {
  // Handled before the null check below, which would refuse it.
  if (aCommand == RT_OPT_RTT_TOGGLE) {  // takes no value: callers pass none
    m_rttDisabled = !m_rttDisabled;
    RT_LOG_INFO("CRtConnRlbTcpClient::SetOption, rtt " << (m_rttDisabled ? "disabled." : "enabled.")
                                                       << " this=" << static_cast<const void*>(this));
    return RT_OK;
  }
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  if (aCommand == RT_OPT_IDLE_TIMEOUT) {
    // The server adopts the same time-out.
    if (m_status == CS_ESTABLISHED) m_sendBuffer.SendIdleTimeout(*static_cast<uint16_t*>(aArg));
    // The server is sent the raw value, and ApplyIdleTimeout raises it on each side: a request of
    // 2 becomes 3 on both. Before CS_ESTABLISHED the change stays local.
    return CRtConnRlbTcp::SetOption(aCommand, aArg);
  }
  return CRtConnRlbTcp::SetOption(aCommand, aArg);
}

RtResult CRtConnRlbTcpClient::GetOption(uint32_t aCommand, void* aArg) {
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  // Answered here with 0 rather than passed on to the lower transport.
  if (aCommand == RT_OPT_BIND_THREAD_LOAD) {
    *static_cast<uint32_t*>(aArg) = 0;
    return RT_OK;
  }
  return CRtConnRlbTcp::GetOption(aCommand, aArg);
}
