/*
 * Binds one UDP socket, registers it with the reactor of the thread that built the endpoint, and
 * sorts what arrives by sender into transports. StartListen or Connect opens the socket on first
 * use; from then on OnInput reads datagrams and passes each to the sink of its transport. The map
 * holds the references to the transports. Once neither an acceptor nor a transport is left,
 * StopListen or RemoveTransport closes the socket and has the manager drop the endpoint. That can
 * happen inside a callback, so the methods that may trigger it hold a reference to the endpoint
 * while they run.
 */
#include "platform/network/RtUdpEndpoint.h"

#include <sys/socket.h>

#include <cerrno>
#include <vector>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtReactorInterface.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTransportUdp.h"
#include "platform/network/RtUdpEndpointManager.h"
#include "platform/network/RtUtilities.h"

namespace {
// RecvFrom may write this many bytes, so the buffer taken from the thread manager must be at least
// this large. At 131072 bytes it exceeds the largest UDP payload over IPv4 (65507), so such a
// datagram is not cut short.
constexpr uint32_t kRecvBufferSize = 0x20000;
constexpr int kSocketBufferSize = 0x40000;

// The length is tested first, so no byte beyond the datagram is looked at. The casts matter where
// char is signed: 0xFF would otherwise read as -1 and not equal 255.
bool IsRudpConnectRequest(const char* aData, ssize_t aLength) {
  return aLength == 2 && static_cast<unsigned char>(aData[0]) == 0x00 && static_cast<unsigned char>(aData[1]) == 0xFF;
}
}  // namespace

// Must run on a network thread: that thread's reactor later serves the socket, and its id selects
// the receive buffer, which the endpoint uses but does not free.
CRtUdpEndpoint::CRtUdpEndpoint(CRtUdpEndpointManager* aManager)
    : m_pManager(aManager), m_networkThread(CRtThreadManager::Instance()->GetCurrentThread()) {
  RT_LOG_DEBUG("CRtUdpEndpoint this=" << static_cast<const void*>(this));
  RT_ASSERTE(m_networkThread && m_networkThread->GetThreadType()==CRtThread::TT_NETWORK);
  iovec* unused = nullptr;
  RtResult rv = m_networkThread
                    ? CRtNetworkThreadManager::Instance()->GetThreadBuffers(m_networkThread->GetThreadId(), unused,
                                                                            m_pRecvBuffer)
                    : RT_ERROR_NULL_POINTER;
  RT_ASSERTE(RT_SUCCEEDED(rv));
}

CRtUdpEndpoint::~CRtUdpEndpoint() {
  RT_LOG_DEBUG("~CRtUdpEndpoint this=" << static_cast<const void*>(this));
  Close();
}

// After binding, m_addrLocal is overwritten with the address the socket really has. A request for
// port 0 thus ends with the port the system picked, which the transport keys need.
RtResult CRtUdpEndpoint::Open(const CRtInetAddr& aLocal) {
  m_addrLocal = aLocal;
  RtResult rv = RT_OK;
  if (m_Socket.Open(aLocal) != 0) {
    RT_LOG_ERROR("CRtUdpEndpoint::Open, socket Open failed! addr=" << aLocal.GetIpDisplayName() << " port="
                                                                   << aLocal.GetPort() << " err=" << RtErrorText(errno)
                                                                   << " this=" << static_cast<const void*>(this));
    rv = RT_ERROR_NETWORK_SOCKET_ERROR;
  } else if (m_Socket.GetLocalAddr(m_addrLocal) != 0) {
    RT_LOG_ERROR("CRtUdpEndpoint::Open, GetLocalAddr failed! err=" << RtErrorText(errno)
                                                                  << " this=" << static_cast<const void*>(this));
    rv = RT_ERROR_NETWORK_SOCKET_ERROR;
  } else {
    // OnInput reads until nothing is waiting; on a blocking socket its last read would hold up the
    // whole network thread.
    m_Socket.Enable(RT_IPC_SAP::NON_BLOCK);
    int size = kSocketBufferSize;
    int nOption = m_Socket.SetOption(SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    RT_ASSERTE(nOption == 0);
    nOption = m_Socket.SetOption(SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    RT_ASSERTE(nOption == 0);
    rv = m_networkThread->GetReactor()->RegisterHandler(this, READ_MASK);
    if (rv == RT_OK) {
      RT_LOG_DEBUG("CRtUdpEndpoint::Open, ip=" << m_addrLocal.GetIpDisplayName() << " port=" << m_addrLocal.GetPort()
                                               << " fd=" << GetHandle() << " this=" << static_cast<const void*>(this));
      return RT_OK;
    }
    RT_LOG_WARN("CRtUdpEndpoint::Open, RegisterHandler failed! rv=" << rv << " this=" << static_cast<const void*>(this));
  }
  // A socket left open here would make the next StartListen or Connect skip Open, since both take
  // a valid handle to mean an endpoint that is ready.
  if (GetHandle() != RT_INVALID_HANDLE) {
    m_networkThread->GetReactor()->RemoveHandler(this, ALL_EVENTS_MASK);
    m_Socket.Close();
  }
  return rv;
}

// An endpoint already opened by Connect keeps its socket and merely gains an acceptor; aAddr is
// then just logged.
RtResult CRtUdpEndpoint::StartListen(IRtAcceptorConnectorId* aAcceptor, IRtAcceptorConnectorSink* aSink,
                                     const CRtInetAddr& aAddr, bool aRudp) {
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread->GetThreadId()));
  if (m_pAcceptor) {
    RT_LOG_WARN("CRtUdpEndpoint::StartListen, already listen!" << " this=" << static_cast<const void*>(this));
    return RT_ERROR_ALREADY_INITIALIZED;
  }
  if (GetHandle() == RT_INVALID_HANDLE) {
    RtResult rv = Open(aAddr);
    if (rv != RT_OK) return rv;
  }
  // Set only after a successful Open, so a failure leaves the endpoint not listening. Both are
  // plain pointers and must stay valid until StopListen or Close clears them.
  m_pAcceptor = aAcceptor;
  m_pSink = aSink;
  m_bRudp = aRudp;
  RT_LOG_DEBUG("CRtUdpEndpoint::StartListen, ip=" << aAddr.GetIpDisplayName() << " port=" << aAddr.GetPort()
                                                  << " sink=" << static_cast<const void*>(aSink) << " fd=" << GetHandle()
                                                  << " this=" << static_cast<const void*>(this));
  return RT_OK;
}

// Ends accepted transports only. With two accepted and one made by Connect, the latter keeps the
// map filled and the socket open until RemoveTransport takes it out.
RtResult CRtUdpEndpoint::StopListen() {
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread->GetThreadId()));
  RT_LOG_DEBUG("CRtUdpEndpoint::StopListen, m_pAcceptor=" << static_cast<const void*>(m_pAcceptor)
                                                          << " this=" << static_cast<const void*>(this));
  if (!m_pAcceptor) return RT_OK;
  CRtAutoPtr<CRtUdpEndpoint> self(this);  // removing transports may otherwise end the endpoint mid-way
  // Collected first because closing a transport can erase its map entry, which would break a loop
  // over the map itself.
  std::vector<CRtAutoPtr<CRtTransportUdp>> accepted;
  for (auto& entry : m_transports) {
    if (entry.second.Get() && entry.second->IsAccepted()) accepted.push_back(entry.second);
  }
  // Still listening while they go, so that their removal leaves closing the endpoint to this call.
  // Their users are told: a connection above one would otherwise go on sending into nothing.
  for (auto& transport : accepted) transport->CloseAndNotify(RT_ERROR_NETWORK_UDP_LEFT_ENDPOINT);
  m_pAcceptor = nullptr;
  m_pSink = nullptr;
  if (m_transports.empty()) {
    RT_LOG_DEBUG("CRtUdpEndpoint::StopListen, trpt empty." << " this=" << static_cast<const void*>(this));
    Close();
    m_pManager->RemoveEndpoint(this);
  }
  return RT_OK;
}

RtResult CRtUdpEndpoint::Connect(const CRtInetAddr& aPeer, const CRtInetAddr* aLocal, CRtTransportUdp*& aTransport) {
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread->GetThreadId()));
  if (GetHandle() == RT_INVALID_HANDLE) {
    RtResult rv = Open(aLocal ? *aLocal : CRtInetAddr::s_InetAddrAny);
    if (rv != RT_OK) return rv;
  }
  // Built after Open, when m_addrLocal is final. OnInput and RemoveTransport form the same pair,
  // so a key with another local half would never be found again.
  CRtPairInetAddr key(aPeer, m_addrLocal);
  if (m_transports.count(key)) {
    RT_LOG_WARN("CRtUdpEndpoint::Connect, transport found!" << " this=" << static_cast<const void*>(this));
    return RT_ERROR_FOUND;
  }
  auto* transport = new CRtTransportUdp(this, aPeer, false);
  m_transports.emplace(key, transport);
  aTransport = transport;
  RT_LOG_DEBUG("CRtUdpEndpoint::Connect, localip=" << m_addrLocal.GetIpDisplayName() << " port="
                                                   << m_addrLocal.GetPort() << " peerip=" << aPeer.GetIpDisplayName()
                                                   << " port=" << aPeer.GetPort() << " fd=" << GetHandle()
                                                   << " this=" << static_cast<const void*>(this));
  return RT_OK;
}

// aPeer may live inside the transport being erased, so it must not be read after the erase.
void CRtUdpEndpoint::RemoveTransport(const CRtInetAddr& aPeer) {
  CRtAutoPtr<CRtUdpEndpoint> self(this);
  m_transports.erase(CRtPairInetAddr(aPeer, m_addrLocal));
  // While StopListen closes its transports the acceptor is still set, so this branch is skipped
  // and the manager is asked only once; it asserts that it removed exactly one entry.
  if (!m_pAcceptor && m_transports.empty()) {
    RT_LOG_DEBUG("CRtUdpEndpoint::RemoveTransport, trpt & acceptor empty." << " this=" << static_cast<const void*>(this));
    Close();
    m_pManager->RemoveEndpoint(this);
  }
}

// May run again on a closed endpoint, as it does from the destructor: the map is then empty and
// the handle check skips the rest.
void CRtUdpEndpoint::Close() {
  m_pAcceptor = nullptr;
  m_pSink = nullptr;
  // The transports let go first: one may be sending on the socket from its user's thread.
  auto transports = std::move(m_transports);
  // A moved-from map is valid but its content is unspecified, hence the explicit clear.
  m_transports.clear();
  for (auto& entry : transports) {
    if (entry.second.Get()) entry.second->DetachFromEndpoint();
  }
  // The handler goes before the descriptor is closed, because the system may reuse the number at
  // once for another socket.
  if (GetHandle() != RT_INVALID_HANDLE) {
    m_networkThread->GetReactor()->RemoveHandler(this, ALL_EVENTS_MASK);
    m_Socket.Close();
  }
}

// The block points into the receive buffer without copying, and the next read overwrites it: a
// sink that keeps the data must copy it. Without a sink the datagram is dropped.
void CRtUdpEndpoint::Deliver(CRtTransportUdp* aTransport, char* aData, uint32_t aLength) {
  CRtMessageBlock block(aLength, aData, CRtMessageBlock::DONT_DELETE, aLength);
  if (IRtTransportSink* sink = aTransport->GetSink()) sink->OnReceive(block, aTransport);
}

int CRtUdpEndpoint::OnInput(RT_HANDLE) {
  CRtAutoPtr<CRtUdpEndpoint> self(this);  // a sink may end the endpoint while it is being served
  // The handle is checked on each round because a sink called below may have closed the socket.
  while (GetHandle() != RT_INVALID_HANDLE) {
    CRtInetAddr sender;
    ssize_t received = m_Socket.RecvFrom(m_pRecvBuffer, kRecvBufferSize, sender);
    if (received < 0 && errno == EINTR) continue;
    if (received < 1) {
      // A failed receive names no peer on an unconnected socket: no transport is blamed for it.
      if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        RT_LOG_WARN("CRtUdpEndpoint::OnInput, RecvFrom() failed! ip=" << sender.GetIpDisplayName() << " port="
                                                                      << sender.GetPort() << " nRecv=" << -1
                                                                      << " err=" << RtErrorText(errno));
      }
      break;
    }
    CRtPairInetAddr key(sender, m_addrLocal);
    auto found = m_transports.find(key);
    if (found != m_transports.end()) {
      // A second reference, since the sink may remove this transport, and with it the map entry,
      // while it is still being served.
      CRtAutoPtr<CRtTransportUdp> transport(found->second);
      if (transport.Get()) Deliver(transport.Get(), m_pRecvBuffer, static_cast<uint32_t>(received));
      continue;
    }
    if (!m_pAcceptor || !m_pSink) continue;
    if (m_bRudp && !IsRudpConnectRequest(m_pRecvBuffer, received)) continue;
    CRtAutoPtr<CRtTransportUdp> transport(new CRtTransportUdp(this, sender, true));
    // Entered in the map before the sink hears of it, so that a sink refusing the transport finds
    // an entry to remove. The sink has to attach itself during OnConnectIndication, or Deliver
    // finds none and this first datagram is lost.
    m_transports.emplace(key, transport);
    m_pSink->OnConnectIndication(RT_OK, transport.Get(), m_pAcceptor);
    Deliver(transport.Get(), m_pRecvBuffer, static_cast<uint32_t>(received));
  }
  return 0;
}

int CRtUdpEndpoint::OnClose(RT_HANDLE aFd, MASK aMask) {
  RT_LOG_DEBUG("CRtUdpEndpoint::OnClose, aFd=" << aFd << " aMask=" << static_cast<long>(aMask)
                                               << " this=" << static_cast<const void*>(this));
  CRtAutoPtr<CRtUdpEndpoint> self(this);
  // Copied for the same reason as in StopListen. The socket is not closed here; that is left to
  // the removal of the last transport or to StopListen.
  std::vector<CRtAutoPtr<CRtTransportUdp>> transports;
  for (auto& entry : m_transports) {
    if (entry.second.Get()) transports.push_back(entry.second);
  }
  for (auto& transport : transports) transport->OnClose(aFd, aMask);
  return 0;
}
