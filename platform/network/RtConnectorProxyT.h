#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtConnectorHttpProxyT.h"
#include "platform/network/RtConnectorInternal.h"
#include "platform/network/RtConnectorSocksProxyT.h"
#include "platform/network/RtHttpProxyInfo.h"
#include "platform/network/RtHttpProxyManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtObserver.h"
#include "platform/network/RtReactorInterface.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

// A TCP connection through the proxy the proxy manager names for the destination. The owner
// gets a fresh transport that owns the tunnel's socket and names the destination as its peer, so
// above it the connection looks like a direct one.
template <class UpperType, class TrptType, class SockType>
class CRtConnectorProxyT : public IRtConnectorInternal, public IRtObserver {
 public:
  explicit CRtConnectorProxyT(UpperType* aUpper)
      : m_pUpper(aUpper), m_HttpConnector(this), m_SocksConnector(this), m_pProxyManager(CRtHttpProxyManager::Instance()) {}
  ~CRtConnectorProxyT() override { CancelConnect(); }

  int Connect(const CRtInetAddr& aAddr, CRtInetAddr* = nullptr) override {
    if (&aAddr != &m_addrPeer) m_addrPeer = aAddr;
    CRtString host = m_addrPeer.GetIpDisplayName();
    // Each proxy is tried once per connect: a manager that keeps naming a proxy that fails at
    // once must not hold the network thread in this loop.
    std::vector<CRtHttpProxyInfo*> tried;
    RtResult rv;
    while (true) {
      m_pProxyInfo = nullptr;
      rv = m_pProxyManager->GetProxyInfo(host, m_addrPeer.GetPort(), m_pProxyInfo);
      if (rv != RT_OK) break;
      if (!m_pProxyInfo.Get()) {
        RT_LOG_WARN("CRtConnectorProxyT::Connect, as a proxy connector, we don't support \"DIRECT\"!"
                    << " this=" << static_cast<const void*>(this));
        return -1;
      }
      if (std::find(tried.begin(), tried.end(), m_pProxyInfo.Get()) != tried.end()) {
        rv = 1;
        break;
      }
      tried.push_back(m_pProxyInfo.Get());
      if (m_pProxyInfo->GetProxyType() > CRtHttpProxyInfo::HTTPS_PROXY) {
        m_SocksConnector.SetProxyInfo(m_pProxyInfo.Get());
        if (m_SocksConnector.Connect(m_addrPeer) == 0) return 0;
        m_SocksConnector.CancelConnect();
      } else {
        m_HttpConnector.SetProxyInfo(m_pProxyInfo.Get());
        if (m_HttpConnector.Connect(m_addrPeer) == 0) return 0;
        m_HttpConnector.CancelConnect();
      }
    }
    if (rv == 2) {
      m_pProxyManager->AddObserver(this);
      return 0;
    }
    RT_LOG_WARN("CRtConnectorProxyT::Connect, GetProxyInfo() none. addr=" << host << " port=" << m_addrPeer.GetPort()
                                                                          << " this=" << static_cast<const void*>(this));
    return -1;
  }

  int CancelConnect() override {
    m_pProxyInfo = nullptr;
    m_HttpConnector.CancelConnect();
    m_SocksConnector.CancelConnect();
    m_pProxyManager->RemoveObserver(this);
    return 0;
  }

  void OnObserve(const char* aTopic, void*) override {
    RT_ASSERTE(!strcmp(aTopic, "HttpProxyManager"));
    if (Connect(m_addrPeer) != -1) return;
    CancelConnect();
    m_pUpper->OnConnectIndication(RT_ERROR_NETWORK_NO_PROXY, nullptr, this);
  }

  int OnConnectIndication(RtResult aReason, TrptType* aTrpt, IRtConnectorInternal*) {
    CRtAutoPtr<TrptType> tunnel(aTrpt);
    RtResult result = aReason;
    if (result == RT_OK) {
      RT_ASSERTE(aTrpt);
      bool alive = false;
      if (tunnel.Get()) tunnel->GetOption(RT_OPT_TRANSPORT_IS_ALIVE, &alive);
      // A destination that spoke and closed at once still stood: its user hears it, then the close.
      if (tunnel.Get() && tunnel->HasReadAhead()) alive = true;
      if (alive) {
        HandOver(tunnel.Get());
        return 0;
      }
      RT_LOG_ERROR("CRtConnectorProxyT::OnConnectIndication, transport isn't alive! err="
                   << errno << " this=" << static_cast<const void*>(this));
    }
    CancelConnect();
    if (result == RT_OK) {
      result = RT_ERROR_NETWORK_SOCKET_ERROR;
    } else if (result != RT_ERROR_NETWORK_PROXY_SERVER_UNAVAILABLE) {
      m_pProxyManager->ResetProxyCursor(m_addrPeer.GetIpDisplayName(), m_addrPeer.GetPort());
    }
    m_pUpper->OnConnectIndication(result, nullptr, this);
    return 0;
  }

 private:
  // Moves the tunnel's socket into a transport of its own that reports the destination as peer.
  void HandOver(TrptType* aTunnel) {
    RT_HANDLE handle = RT_INVALID_HANDLE;
    aTunnel->GetOption(RT_OPT_TRANSPORT_HANDLE, &handle);
    RT_ASSERTE(handle != RT_INVALID_HANDLE);
    m_pThread = CRtThreadManager::Instance()->GetCurrentThread();
    // The tunnel leaves the reactor before it lets go of the socket, so no handler is left behind.
    m_pThread->GetReactor()->RemoveHandler(aTunnel, IRtEventHandler::ALL_EVENTS_MASK);
    RT_HANDLE invalid = RT_INVALID_HANDLE;
    RtResult rv = aTunnel->SetOption(RT_OPT_TRANSPORT_HANDLE, &invalid);
    RT_ASSERTE(RT_SUCCEEDED(rv));
    CRtAutoPtr<TrptType> transport(new TrptType(m_pThread));
    transport->GetPeer().SetHandle(handle);
    transport->SetOption(RT_OPT_TRANSPORT_PEER_ADDR, &m_addrPeer);
    transport->SetReadAhead(aTunnel->TakeReadAhead());
    m_pUpper->OnConnectIndication(RT_OK, transport.Get(), this);
  }

  CRtThread* m_pThread = nullptr;
  UpperType* m_pUpper;
  CRtConnectorHttpProxyT<CRtConnectorProxyT, TrptType, SockType> m_HttpConnector;
  CRtConnectorSocksProxyT<CRtConnectorProxyT, TrptType, SockType> m_SocksConnector;
  CRtAutoPtr<CRtHttpProxyInfo> m_pProxyInfo;
  CRtInetAddr m_addrPeer;
  CRtHttpProxyManager* m_pProxyManager;
};
