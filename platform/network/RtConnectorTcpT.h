/*
 * Opens a socket through TrptType, starts a connect that does not block and hands the connected
 * transport to the owner. Connect first resolves a host name through m_resolve; if that has to
 * wait, OnObserve calls Connect again with the stored addresses. Connect_i then registers with the
 * reactor, and OnOutput or OnClose ends the attempt. Both give up m_pTransport before they call
 * the owner, so a CancelConnect from inside the callback finds no transport to release.
 */
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtConnectorInternal.h"
#include "platform/network/RtDnsResolveStep.h"
#include "platform/network/RtEventHandler.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtObserver.h"
#include "platform/network/RtReactorInterface.h"
#include "platform/network/RtSocketBase.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtTransportInterface.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtUtilities.h"

// A non-blocking TCP connect through the reactor of the calling network thread. The result
// always arrives from the event loop, after Connect has returned, as one call of the owner's
// OnConnectIndication: 0 with a new transport, 20001 when the connect failed or the socket
// closed, 20007 when the host name did not resolve.
template <class UpperType, class TrptType, class SockType>
class CRtConnectorTcpT : public IRtEventHandler, public IRtConnectorInternal, public IRtObserver {
 public:
  explicit CRtConnectorTcpT(UpperType* aUpper) : m_pUpper(aUpper) {
    RT_LOG_DEBUG("CRtConnectorTcpT this=" << static_cast<const void*>(this));
  }

  ~CRtConnectorTcpT() override {
    RT_LOG_DEBUG("~CRtConnectorTcpT this=" << static_cast<const void*>(this));
    CancelConnect();
  }

  RT_HANDLE GetHandle() const override {
    RT_ASSERTE_RETURN(m_pTransport, RT_INVALID_HANDLE);
    return m_pTransport->GetHandle();
  }

  int Connect(const CRtInetAddr& aAddr, CRtInetAddr* aAddrLocal = nullptr) override {
    // Copied because the attempt may go on after Connect has returned. OnObserve passes the member
    // itself, which needs no copy.
    if (aAddrLocal && aAddrLocal != &m_addrLocal) m_addrLocal = *aAddrLocal;
    const CRtInetAddr* peer = &aAddr;
    if (!aAddr.IsResolved()) {
      if (&aAddr != &m_addrPeer) m_addrPeer = aAddr;
      // RT_ERROR_WOULD_BLOCK means the answer comes later through OnObserve, so the 0 returned
      // then says only that the attempt is under way. With RT_OK the code goes on below at once.
      RtResult rv = m_resolve.Start(m_addrPeer, this);
      if (rv == RT_ERROR_WOULD_BLOCK) return 0;
      if (rv != RT_OK) return -1;
      RT_LOG_INFO("CRtConnectorTcpT::Connect, resolved ip=" << m_addrPeer.GetIpDisplayName()
                                                            << " this=" << static_cast<const void*>(this));
      peer = &m_addrPeer;
    }
    // One attempt at a time: a transport left from an earlier one must first go through
    // CancelConnect.
    RT_ASSERTE_RETURN(!m_pTransport, -1);
    m_networkThread = CRtThreadManager::Instance()->GetCurrentThread();
    RT_ASSERTE_RETURN(m_networkThread, -1);
    m_pTransport = new TrptType(m_networkThread);
    m_pTransport->AddReference();
    int rv = Connect_i(*peer);
    if (rv == 1) return 0;
    // The transport stays in m_pTransport after this failure, so CancelConnect has to run before
    // the next Connect, as OnObserve does it.
    if (rv == -1) return -1;
    RT_LOG_WARN("CRtConnectorTcpT::Connect, connect return 0." << " this=" << static_cast<const void*>(this));
    // The connection already stands, but the owner must not hear of it inside Connect. The reactor
    // is asked for a write event instead, which leads to OnOutput.
    return m_networkThread->GetReactor()->NotifyHandler(this, WRITE_MASK);
  }

  int CancelConnect() override {
    if (m_pTransport) {
      if (m_networkThread && m_networkThread->GetReactor()) {
        // Comes before the release, while GetHandle can still return the descriptor of this
        // handler.
        m_networkThread->GetReactor()->RemoveHandler(this, ALL_EVENTS_MASK);
      }
      m_pTransport->ReleaseReference();  // the unfinished socket closes with it
      m_pTransport = nullptr;
    }
    m_resolve.Cancel(this);
    return 0;
  }

  int OnOutput(RT_HANDLE aFd) override {
    RT_ASSERTE_RETURN(m_pTransport, 0);
    RT_ASSERTE(aFd == m_pTransport->GetHandle());
    // Writability also reports a connect that failed; only the pending error tells them apart.
    int error = 0;
    socklen_t length = sizeof(error);
    // A getsockopt that fails counts as a failed connect through its errno. For a refused
    // connection SO_ERROR yields ECONNREFUSED, so the owner gets RT_ERROR_NETWORK_SOCKET_ERROR and
    // no transport.
    if (::getsockopt(aFd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
      RT_LOG_WARN("CRtConnectorTcpT::OnOutput, connect failed! fd=" << aFd << " err=" << RtErrorText(error)
                                                                    << " this=" << static_cast<const void*>(this));
      CancelConnect();
      m_pUpper->OnConnectIndication(RT_ERROR_NETWORK_SOCKET_ERROR, nullptr, this);
      return 0;
    }
    CRtInetAddr local;
    m_pTransport->GetOption(RT_OPT_TRANSPORT_LOCAL_ADDR, &local);
    RT_LOG_INFO("CRtConnectorTcpT::OnOutput, localip=" << local.GetIpDisplayName() << " port=" << local.GetPort()
                                                       << " fd=" << aFd << " trpt="
                                                       << static_cast<const void*>(m_pTransport)
                                                       << " this=" << static_cast<const void*>(this));
    // Writability stays reported until the transport registers itself; a registration left to
    // this connector could outlive it.
    m_networkThread->GetReactor()->RemoveHandler(this, ALL_EVENTS_MASK);
    // Keeps the transport alive once the connector's own reference is gone. This pointer ends with
    // the method, so an owner that wants the transport must take a reference during the callback.
    CRtAutoPtr<TrptType> transport(m_pTransport);
    m_pTransport->ReleaseReference();
    m_pTransport = nullptr;
    m_pUpper->OnConnectIndication(RT_OK, transport.Get(), this);
    return 0;
  }

  int OnClose(RT_HANDLE aFd, MASK aMask) override {
    RT_ASSERTE(m_pTransport);
    RT_ASSERTE(!m_pTransport || aFd == m_pTransport->GetHandle());
    RT_ASSERTE(aMask == IRtEventHandler::CONNECT_MASK);
    // Removes the handler and drops the transport first, so the owner is called with the attempt
    // fully ended.
    CancelConnect();
    m_pUpper->OnConnectIndication(RT_ERROR_NETWORK_SOCKET_ERROR, nullptr, this);
    return 0;
  }

  void OnObserve(const char* aTopic, void* aData) override {
    RT_ASSERTE(!strcmp(aTopic, "DnsManager"));
    RtResult result = aData ? *static_cast<RtResult*>(aData) : RT_ERROR_FAILURE;
    m_resolve.Finished();
    // With the address resolved, Connect goes straight to the socket. If it returns -1, the
    // cleanup and the report happen here, under the same code as a failed lookup.
    if (result == RT_OK && Connect(m_addrPeer, &m_addrLocal) != -1) return;
    CancelConnect();
    m_pUpper->OnConnectIndication(RT_ERROR_NETWORK_DNS_FAILURE, nullptr, this);
  }

 private:
  // 0 connected at once, 1 in progress, -1 failed.
  int Connect_i(const CRtInetAddr& aPeer) {
    SockType& socket = m_pTransport->GetPeer();
    RT_ASSERTE(socket.GetHandle() == RT_INVALID_HANDLE);
    // Without a local address the socket is opened for the peer's address type, otherwise on the
    // given local address.
    int opened = m_addrLocal == CRtInetAddr::s_InetAddrAny ? socket.Open(aPeer.GetType(), false)
                                                           : socket.Open(false, m_addrLocal);
    if (opened != 0) {
      RT_LOG_ERROR("CRtConnectorTcpT::Connect_i, Open() failed! laddr="
                   << m_addrLocal.GetIpDisplayName() << " lport=" << m_addrLocal.GetPort()
                   << " err=" << RtErrorText(errno) << " this=" << static_cast<const void*>(this));
      return -1;
    }
    if (socket.Enable(RT_IPC_SAP::NON_BLOCK) != 0) {
      RT_LOG_ERROR("CRtConnectorTcpT::Connect_i, Enable(NON_BLOCK) failed! err="
                   << RtErrorText(errno) << " this=" << static_cast<const void*>(this));
      return -1;
    }
    RT_LOG_INFO("CRtConnectorTcpT::Connect_i, addr=" << aPeer.GetIpDisplayName() << " port=" << aPeer.GetPort()
                                                     << " fd=" << socket.GetHandle()
                                                     << " this=" << static_cast<const void*>(this));
    // Registered before connect is called, so the handler is in place when the first event
    // arrives.
    if (m_networkThread->GetReactor()->RegisterHandler(this, CONNECT_MASK) != RT_OK) return -1;
    int rv;
    do {
      rv = ::connect(socket.GetHandle(), aPeer.GetPtr(), aPeer.GetSize());
    } while (rv != 0 && errno == EINTR);
    if (rv == 0) return 0;
    if (errno == EINPROGRESS || errno == EAGAIN) return 1;
    RT_LOG_ERROR("CRtConnectorTcpT::Connect_i, connect() failed! addr="
                 << aPeer.GetIpDisplayName() << " port=" << aPeer.GetPort() << "err=" << RtErrorText(errno)
                 << " this=" << static_cast<const void*>(this));
    return -1;
  }

  CRtThread* m_networkThread = nullptr;
  UpperType* m_pUpper;
  // Holds one reference from Connect until OnOutput hands the transport over or CancelConnect
  // drops it.
  TrptType* m_pTransport = nullptr;
  // Filled only when Connect gets an unresolved address; it has to last through the lookup because
  // OnObserve connects to it.
  CRtInetAddr m_addrPeer;
  CRtInetAddr m_addrLocal;
  CRtDnsResolveStep m_resolve;
};
