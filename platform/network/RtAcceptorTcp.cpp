/*
 * Opens, binds and listens on a socket, then registers with the reactor of the calling thread,
 * which must be a network thread. The reactor then calls OnInput, which accepts a connection, puts
 * its descriptor into a new transport and passes that to m_pSink. StopListen undoes the setup and
 * also cleans up when a socket call or the registration fails, so that another start is possible.
 */
#include "platform/network/RtAcceptorTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtReactorInterface.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTransportTcp.h"
#include "platform/network/RtUtilities.h"

namespace {
// Length requested for the kernel's queue of connections not yet accepted; the system may cap it
// lower.
constexpr int kBacklog = 1024;
}  // namespace

// A virtual call in a destructor resolves to this class, so its own StopListen takes the handler
// out of the reactor before the object goes.
CRtAcceptorTcp::~CRtAcceptorTcp() {
  StopListen(RT_OK);
  m_Socket.Close();
}

RtResult CRtAcceptorTcp::StartListen(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrListen) {
  // An open socket means a start is in force, and a second one is refused before it can replace
  // the sink.
  RT_ASSERTE_RETURN(m_Socket.GetHandle() == RT_INVALID_HANDLE, RT_ERROR_ALREADY_INITIALIZED);
  RT_ASSERTE(!m_pSink);
  RT_ASSERTE_RETURN(aSink, RT_ERROR_INVALID_ARG);
  m_pSink = aSink;

  if (m_Socket.Open(true) != 0) {
    RT_LOG_ERROR("CRtAcceptorTcp::StartListen, Open() failed! addr=" << aAddrListen.GetIpDisplayName() << " port="
                                                                   << aAddrListen.GetPort() << " err="
                                                                   << RtErrorText(errno)
                                                                   << " this=" << static_cast<const void*>(this));
    // Cleanup comes after the log line because it can change errno. m_networkThread is still null
    // at this point, so no reactor is asked to remove a handler.
    StopListen(RT_ERROR_NETWORK_SOCKET_ERROR);
    return RT_ERROR_NETWORK_SOCKET_ERROR;
  }
  if (::bind(m_Socket.GetHandle(), aAddrListen.GetPtr(), aAddrListen.GetSize()) != 0) {
    RT_LOG_ERROR("CRtAcceptorTcp::StartListen, bind() failed! addr=" << aAddrListen.GetIpDisplayName() << " port="
                                                                   << aAddrListen.GetPort() << " err="
                                                                   << RtErrorText(errno)
                                                                   << " this=" << static_cast<const void*>(this));
    StopListen(RT_ERROR_NETWORK_SOCKET_ERROR);
    return RT_ERROR_NETWORK_SOCKET_ERROR;
  }
  if (::listen(m_Socket.GetHandle(), kBacklog) != 0) {
    RT_LOG_ERROR("CRtAcceptorTcp::StartListen, listen() failed! err=" << RtErrorText(errno)
                                                                     << " this=" << static_cast<const void*>(this));
    StopListen(RT_ERROR_NETWORK_SOCKET_ERROR);
    return RT_ERROR_NETWORK_SOCKET_ERROR;
  }
  // A client can give up between the readiness event and accept; on a blocking socket accept would
  // then stall the whole network thread.
  m_Socket.Enable(RT_IPC_SAP::NON_BLOCK);

  m_networkThread = CRtThreadManager::Instance()->GetCurrentThread();
  RT_ASSERTE_RETURN(m_networkThread && m_networkThread->GetReactor(), RT_ERROR_NOT_AVAILABLE);
  RT_ASSERTE(m_networkThread->GetThreadType()==CRtThread::TT_NETWORK);
  // Registration comes last, since OnInput needs both the listening socket and the sink.
  RtResult rv = m_networkThread->GetReactor()->RegisterHandler(this, ACCEPT_MASK);
  if (rv != RT_OK) {
    StopListen(rv);
    return rv;
  }
  RT_LOG_DEBUG("CRtAcceptorTcp::StartListen, addr=" << aAddrListen.GetIpDisplayName() << " port="
                                                    << aAddrListen.GetPort() << " aSink="
                                                    << static_cast<const void*>(aSink) << " fd=" << GetHandle()
                                                    << " this=" << static_cast<const void*>(this));
  return RT_OK;
}

// The reason is ignored. Without an open socket only the sink is cleared, so a call before a start
// or after a stop does nothing more.
RtResult CRtAcceptorTcp::StopListen(RtResult) {
  if (m_Socket.GetHandle() != RT_INVALID_HANDLE) {
    if (m_networkThread && m_networkThread->GetReactor()) {
      // The handler leaves the reactor while the descriptor is still open; once closed, its number
      // can be given to another file or socket.
      m_networkThread->GetReactor()->RemoveHandler(this, ALL_EVENTS_MASK);
    }
    m_networkThread = nullptr;
    m_Socket.Close();
  }
  m_pSink = nullptr;
  return RT_OK;
}

// Accepts one connection per call and returns 0 on failure too. The auto pointer holds the
// transport during the call, so early returns release it, and a sink that keeps it must take its
// own reference.
int CRtAcceptorTcp::OnInput(RT_HANDLE aFd) {
  RT_ASSERTE(aFd == GetHandle());
  CRtAutoPtr<CRtTransportTcp> transport(new CRtTransportTcp(m_networkThread));
  sockaddr_in peer{};
  socklen_t length = sizeof(peer);
  int fd;
  do {
    // A signal can interrupt accept before it takes a connection, so EINTR means another try.
    fd = ::accept(GetHandle(), reinterpret_cast<sockaddr*>(&peer), &length);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    RT_LOG_ERROR("CRtAcceptorTcp::OnInput, accept() failed! err=" << RtErrorText(errno)
                                                                 << " this=" << static_cast<const void*>(this));
    return 0;
  }
  // From here the transport's socket holds the descriptor, which is why the failure path below has
  // no close of its own.
  transport->GetPeer().SetHandle(fd);
  if (transport->GetPeer().Enable(RT_IPC_SAP::NON_BLOCK) != 0) {
    RT_LOG_ERROR("CRtAcceptorTcp::OnInput, Enable(NON_BLOCK) failed! err="
                 << RtErrorText(errno) << " this=" << static_cast<const void*>(this));
    return 0;
  }
  // An IPv4 address in text takes at most 15 characters and the terminating zero.
  char text[16] = {};
  ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text));
  RT_LOG_DEBUG("CRtAcceptorTcp::OnInput, addr=" << text << " port=" << ntohs(peer.sin_port) << " fd=" << fd
                                                << " transport=" << static_cast<const void*>(transport.Get())
                                                << " this=" << static_cast<const void*>(this));
  RT_ASSERTE(m_pSink);
  // No member is used after this call, so the sink can call StopListen from inside it.
  if (m_pSink) m_pSink->OnConnectIndication(RT_OK, transport.Get(), this);
  return 0;
}

// The handler is registered with ACCEPT_MASK only, so this call is not expected; it is logged and
// listening goes on.
int CRtAcceptorTcp::OnClose(RT_HANDLE aFd, MASK aMask) {
  RT_LOG_ERROR("CRtAcceptorTcp::OnClose, it's impossible! aFd=" << aFd << " aMask=" << static_cast<long>(aMask)
                                                                << " this=" << static_cast<const void*>(this));
  return 0;
}
