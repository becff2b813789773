/*
 * Holds a command and a data transport to a session server and reports what happens on them to one
 * sink. The first successful Connect fills the command transport and the next the data transport,
 * so the order of the calls decides which is which. SendPdu picks the transport by channel, and
 * OnReceive passes on just two PDU types. An upload limit set too early waits in
 * m_pendingUploadLimit. Disconnect and the destructor clear the sink before closing the
 * transports, so closing them reports nothing to it.
 */
#include "platform/smpn/ServerPort.h"

#include <atomic>
#include <limits>

#include "platform/connprovider/ConectionProvider.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtTransportInterface.h"
#include "platform/smpn/SmpnClientConnectResponse.h"
#include "platform/smpn/SmpnPduBase.h"
#include "platform/smpn/SmpnSessionData.h"
#include "platform/smpn/SmpnSpeedLimit.h"

namespace {
// Shared by all ports of the process and read when a data transport is established, so a change
// does not reach transports already set up.
std::atomic<bool> s_smallDataSendBuffer{false};
constexpr int kChannelData = 1;
}  // namespace

void SetSmallDataSendBuffer(bool on) { s_smallDataSendBuffer = on; }

CServerPort::CServerPort(IServerPortSink* sink) : m_sink(sink) {
  RT_LOG_DEBUG("[SMPN]" << "CServerPort" << " this=" << static_cast<void*>(this));
}

CServerPort::~CServerPort() {
  RT_LOG_DEBUG("[SMPN]" << "~CServerPort" << " this=" << static_cast<void*>(this));
  *m_alive = false;
  // The provider holds this port as its sink, so a connect under way is withdrawn before the port
  // is gone.
  if (m_connecting && RT_FAILED(GetConnectionProvider()->CancelConnect(this, nullptr)))
    RtLogAssertFailed(__FILE__, __LINE__, "RT_SUCCEEDED(ret)");
  m_sink = nullptr;
  if (m_command_transport.Get()) m_command_transport->Disconnect(RT_OK);
  if (data_transport_.Get()) data_transport_->Disconnect(RT_OK);
}

RtResult CServerPort::Connect(const std::vector<ServerAddr>& addresses) {
  // Set before the call, so that an outcome reported from inside it would not have its reset
  // overwritten.
  m_connecting = true;
  const RtResult result = GetConnectionProvider()->Connect(this, addresses, nullptr, 0);
  if (RT_FAILED(result)) m_connecting = false;
  return result;
}

RtResult CServerPort::Disconnect(int reason) {
  RT_LOG_DEBUG("[SMPN]" << "CServerPort::Disconnect, reason=" << reason << " this=" << static_cast<void*>(this));
  m_sink = nullptr;
  if (m_command_transport.Get()) m_command_transport->Disconnect(reason);
  m_command_transport = nullptr;
  if (data_transport_.Get()) data_transport_->Disconnect(reason);
  data_transport_ = nullptr;
  return RT_OK;
}

RtResult CServerPort::SendPdu(CSmpnPduBase& pdu, int channel) {
  CRtMessageBlock block(pdu.GetLength());
  if (RT_FAILED(pdu.Encode(block))) {
    RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    return RT_ERROR_FAILURE;
  }
  // Every channel other than 1 means the command transport. The error for a missing transport
  // tells the caller which of the two it was.
  IConnection* transport = channel == kChannelData ? data_transport_.Get() : m_command_transport.Get();
  if (!transport) return channel == kChannelData ? RT_ERROR_PARTIAL_DATA : RT_ERROR_INVALID_STATE;
  return transport->SendData(block, 1, 4, 0, -1);
}

uint32_t CServerPort::UploadLimitBytes(uint32_t kilobits) {
  // A kilobit counts 1024 bits, so 512 gives 65536 bytes per second. The product is formed in 64
  // bits because from 33554432 kilobits on it no longer fits in 32, and the result is then held at
  // 4294967295.
  const uint64_t bytes = uint64_t(kilobits) * 1024 / 8;
  return uint32_t(std::min<uint64_t>(bytes, std::numeric_limits<uint32_t>::max()));
}

RtResult CServerPort::SetOption(uint32_t type, uint32_t* arg) {
  RT_ASSERTE_RETURN(arg, RT_ERROR_INVALID_ARG);
  if (type == OPTION_UPLOAD_LIMIT) {
    uint32_t limit = UploadLimitBytes(*arg);
    if (limit == 0) RtLogAssertFailed(__FILE__, __LINE__, "upload_speed_limit");
    if (data_transport_.Get())
      data_transport_->SetOption(RT_OPT_UPLOAD_SPEED_LIMIT, &limit);
    else
      m_pendingUploadLimit = limit;
    return RT_OK;
  }
  if (type == OPTION_DOWNLOAD_LIMIT) {
    if (*arg == 0) RtLogAssertFailed(__FILE__, __LINE__, "speed");
    // The download limit is not applied on this side: it goes to the server as a PDU on the
    // command channel. A failed send is logged and the option still returns RT_OK.
    CSmpnSpeedLimit limit(0, *arg);
    if (RT_FAILED(SendPdu(limit, 0))) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    RT_LOG_DEBUG("[SMPN]" << "CServerPort::SetOption, DATA_DOWNLOAD_SPEED=" << *arg << "B/s"
                          << " this=" << static_cast<void*>(this));
    return RT_OK;
  }
  RtLogAssertFailed(__FILE__, __LINE__, "false");
  return RT_ERROR_NOT_IMPLEMENTED;
}

void CServerPort::ConfigureDataTransport() {
  if (s_smallDataSendBuffer) {
    int32_t size = 2048;
    data_transport_->SetOption(RT_OPT_TRANSPORT_SEND_BUFFER_SIZE, &size);
    data_transport_->SetOption(RT_OPT_RTT_TOGGLE, nullptr);
  }
  // Zero means that no limit is waiting.
  if (m_pendingUploadLimit) {
    data_transport_->SetOption(RT_OPT_UPLOAD_SPEED_LIMIT, &m_pendingUploadLimit);
    m_pendingUploadLimit = 0;
  }
}

void CServerPort::OnConnectionReady(RtResult aResult, IConnection* conn, const CRtInetAddr*) {
  m_connecting = false;
  IServerPortSink* sink = m_sink;
  if (RT_FAILED(aResult) || !conn) {
    // Either transport missing leaves the session unusable (no command channel, or documents and
    // video that would stall), so both are reported.
    const bool isData = m_command_transport.Get() != nullptr;
    if (sink) sink->OnServerDisconnect(isData ? aResult : 11001, isData);
    return;
  }
  if (!m_command_transport.Get()) {
    RT_LOG_DEBUG("[SMPN]" << "CServerPort, command transport established" << " this=" << static_cast<void*>(this));
    // Stored before the sink is called, so that the sink can send on it from inside
    // OnServerConnected.
    m_command_transport = conn;
    conn->SetSink(this);
    if (sink) sink->OnServerConnected(false);
    return;
  }
  RT_LOG_DEBUG("[SMPN]" << "CServerPort, data transport established" << " this=" << static_cast<void*>(this));
  data_transport_ = conn;
  conn->SetSink(this);
  // The options are set before the sink hears of the transport, so its first data already falls
  // under the waiting limit.
  ConfigureDataTransport();
  if (!sink) return;
  // The local copy keeps the flag readable even if the sink deletes the port in OnServerConnected;
  // members are touched only while it is still true. The sink is tested again because it may have
  // called Disconnect instead.
  const std::shared_ptr<bool> alive = m_alive;
  sink->OnServerConnected(true);
  if (*alive && m_sink) m_sink->OnServerSend(true);
}

void CServerPort::OnReceive(CRtMessageBlock& data, IConnection*) {
  CSmpnPduBase* pdu = nullptr;
  if (RT_FAILED(CSmpnPduBase::DecodePdu(data, pdu))) {
    RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    return;
  }
  CRtAutoPtr<CSmpnPduBase> held(pdu);
  // The decoder's own reference is given up here, which leaves "held" to keep the PDU alive until
  // the sink returns.
  pdu->ReleaseReference();  // held now
  const unsigned char type = pdu->GetType();
  if (type != CSmpnClientConnectResponse::kType && type != CSmpnSessionData::kType) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return;
  }
  if (m_sink) m_sink->OnServerData(pdu);
}

void CServerPort::OnDisconnect(RtResult reason, IConnection* conn) {
  // Any connection that is not the command transport counts as the data transport. The transport
  // is cleared before the sink is called, since the port may be gone afterwards.
  const bool isData = conn != m_command_transport.Get();
  RT_LOG_DEBUG("[SMPN]" << "CServerPort::OnDisconnect, reason=" << reason
                        << (isData ? ", data connection" : ", command connection") << " this=" << static_cast<void*>(this));
  if (!isData) {
    m_command_transport = nullptr;
  } else {
    if (data_transport_.Get() != conn) RtLogAssertFailed(__FILE__, __LINE__, "data_transport_.Get() == pConn");
    if (data_transport_.Get()) data_transport_->Disconnect(RT_OK);
    data_transport_ = nullptr;
  }
  if (m_sink) m_sink->OnServerDisconnect(reason, isData);
}

void CServerPort::OnSend(IConnection* conn) {
  if (!m_sink || (conn != m_command_transport.Get() && conn != data_transport_.Get())) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return;
  }
  m_sink->OnServerSend(conn == data_transport_.Get());
}
