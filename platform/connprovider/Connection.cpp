/*
 * Wraps a transport so that the session layer can send, receive and close through it. The
 * constructor installs the object as the transport's sink, and events from below are then checked
 * against transport_ and passed to m_sink. Both ways of closing, OnDisconnect from the transport
 * and Disconnect from the owner, clear m_open and drop transport_, but only the first tells the
 * sink.
 */
#include "platform/connprovider/Connection.h"

#include "platform/network/RtConnBase.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/stnlib/StnTicks.h"

CConnection::CConnection(IRtTransport* transport) : transport_(transport), m_creationTick(GetTickCountMs()) {
  RT_LOG_DEBUG("CConnection" << " this=" << static_cast<void*>(this));
  if (!transport_.Get()) return;
  transport_->OpenWithSink(this);
  uint32_t type = 0;
  uint8_t protocol = NET_PROTOCOL_NONE;
  if (RT_SUCCEEDED(transport_->GetOption(RT_OPT_TRANSPORT_TYPE, &type))) {
    // The low bit is tested first: type 1 or 3 gives TCP, 2 gives UDP, and 4 leaves
    // NET_PROTOCOL_NONE.
    if (type & 1)
      protocol = NET_PROTOCOL_TCP;
    else if (type & 2)
      protocol = NET_PROTOCOL_UDP;
  } else {
    RtLogAssertFailed(__FILE__, __LINE__, "RT_SUCCEEDED(ret)");
  }
  // Read while the transport is still there, so that GetOption can name both ends after a
  // disconnect.
  ReadAddress(RT_OPT_TRANSPORT_LOCAL_ADDR, m_local, protocol);
  ReadAddress(RT_OPT_TRANSPORT_PEER_ADDR, m_peer, protocol);
}

CConnection::~CConnection() {
  RT_LOG_DEBUG("~CConnection" << " this=" << static_cast<void*>(this));
  Disconnect(RT_OK);
}

void CConnection::ReadAddress(uint32_t option, ServerAddr& addr, uint8_t protocol) {
  CRtInetAddr inet;
  // On failure addr stays untouched, and its empty IP later makes GetOption return
  // RT_ERROR_FAILURE.
  if (RT_FAILED(transport_->GetOption(option, &inet))) return;
  addr.strIP = inet.GetIpDisplayName();
  addr.nPort = inet.GetPort();
  addr.nType = protocol;
}

// Events from a transport that SetOption has replaced, or that was already dropped, are logged and
// refused.
bool CConnection::IsOwnTransport(IRtTransport* transport) const {
  if (transport_.Get() == transport) return true;
  RtLogAssertFailed(__FILE__, __LINE__, "transport_.Get() == transport");
  return false;
}

void CConnection::OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) {
  if (IsOwnTransport(aTrptId) && m_sink) m_sink->OnReceive(aData, this);
}

void CConnection::OnSend(IRtTransport* aTrptId) {
  if (!IsOwnTransport(aTrptId)) return;
  m_open = true;
  if (m_sink) m_sink->OnSend(this);
}

void CConnection::OnDisconnect(RtResult aReason, IRtTransport* aTrptId) {
  if (!IsOwnTransport(aTrptId)) return;
  m_open = false;
  CRtAutoPtr<CConnection> keep(this);  // the sink may drop its reference
  // The transport goes before the sink is called, so a SendData from inside the callback returns
  // RT_ERROR_INVALID_STATE and a Disconnect there finds nothing left to close.
  if (transport_.Get()) {
    transport_->Disconnect(RT_OK);
    transport_ = nullptr;
  }
  if (m_sink) m_sink->OnDisconnect(aReason, this);
}

RtResult CConnection::SetSink(IConnectionSink* sink) {
  if (!sink) return RT_ERROR_INVALID_ARG;
  m_sink = sink;
  return RT_OK;
}

RtResult CConnection::SendData(CRtMessageBlock& data, int, int, int, int) {
  if (!m_open || !transport_.Get()) return RT_ERROR_INVALID_STATE;
  return transport_->SendData(data, true, false, 2, true);
}

RtResult CConnection::Disconnect(RtResult reason) {
  // Cleared first, so an owner that closes the connection hears no callback about it.
  m_sink = nullptr;
  m_open = false;
  if (!transport_.Get()) return RT_OK;
  // The local reference keeps the transport alive for the call while the member is already null,
  // so a nested or second Disconnect just returns RT_OK.
  CRtAutoPtr<IRtTransport> transport = transport_;
  transport_ = nullptr;
  return transport->Disconnect(reason);
}

RtResult CConnection::GetOption(uint32_t type, void* data) {
  RT_ASSERTE_RETURN(data, RT_ERROR_INVALID_ARG);
  if (type == OPT_LOCAL_ADDR || type == OPT_PEER_ADDR) {
    const ServerAddr& addr = type == OPT_LOCAL_ADDR ? m_local : m_peer;
    *static_cast<ServerAddr*>(data) = addr;
    return addr.strIP.empty() ? RT_ERROR_FAILURE : RT_OK;
  }
  if (!transport_.Get()) return RT_ERROR_INVALID_STATE;
  return transport_->GetOption(type, data);
}

RtResult CConnection::SetOption(uint32_t type, void* arg) {
  if (type != RT_OPT_LOWER_TRANSPORT) {
    if (transport_.Get()) transport_->SetOption(type, arg);
    return RT_OK;
  }
  auto* replacement = static_cast<IRtTransport*>(arg);
  RT_ASSERTE_RETURN(replacement, RT_ERROR_FAILURE);
  // The stored addresses are not read again on a swap: GetOption goes on reporting those of the
  // first transport.
  CRtAutoPtr<IRtTransport> previous = transport_;
  if (previous.Get()) previous->SetOption(RT_OPT_LOWER_TRANSPORT, nullptr);
  transport_ = replacement;
  RT_LOG_INFO("CConnection::SetOption, RT_OPT_LOWER_TRANSPORT old=" << static_cast<void*>(previous.Get()) << ", cur"
                                                                     << static_cast<void*>(replacement)
                                                                     << " this=" << static_cast<void*>(this));
  // Opened only once transport_ names it, or an event raised during the call would fail
  // IsOwnTransport.
  transport_->OpenWithSink(this);
  return RT_OK;
}
