#pragma once

#include <string>
#include <utility>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtChannelHttpClient.h"
#include "platform/network/RtChannelManager.h"
#include "platform/network/RtConnectorInternal.h"
#include "platform/network/RtHttpProxyInfo.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"

// Opens a tunnel through an HTTP proxy with the CONNECT method, over the HTTP client channel;
// the owner gets the connection to the proxy, now carrying the tunnel. The proxy's answer is
// bounded as the channel bounds every answer: a proxy that stays silent fails the connect (20006).
template <class UpperType, class TrptType, class SockType>
class CRtConnectorHttpProxyT : public IRtConnectorInternal, public IRtChannelSink {
 public:
  explicit CRtConnectorHttpProxyT(UpperType* aUpper) : m_pUpper(aUpper) {}
  ~CRtConnectorHttpProxyT() override { CancelConnect(); }

  void SetProxyInfo(CRtHttpProxyInfo* aProxyInfo) {
    RT_ASSERTE(aProxyInfo);
    m_pProxyInfo = aProxyInfo;
    RT_ASSERTE(!m_pProxyInfo.Get() || m_pProxyInfo->GetProxyType() == CRtHttpProxyInfo::HTTP_PROXY ||
               m_pProxyInfo->GetProxyType() == CRtHttpProxyInfo::HTTPS_PROXY);
  }

  int Connect(const CRtInetAddr& aAddr, CRtInetAddr* = nullptr) override {
    RT_ASSERTE_RETURN(m_pProxyInfo.Get(), -1);
    RT_ASSERTE(!m_HttpChannel.Get());
    if (&aAddr != &m_addrPeer) m_addrPeer = aAddr;
    CRtString url = UrlText(m_addrPeer);
    CRtAutoPtr<CRtHttpUrl> pUrl;
    if (CRtChannelManager::Instance()->CreateUrl(pUrl, url) != RT_OK) {
      RT_LOG_ERROR("CRtConnectorHttpProxyT::Connect, unknown URL=" << url << " this=" << static_cast<const void*>(this));
      return -1;
    }
    m_HttpChannel = new CRtChannelHttpClient(pUrl.Get(), m_pProxyInfo.Get());
    RT_ASSERTE_RETURN(m_HttpChannel.Get(), -1);
    RtResult rv = m_HttpChannel->SetRequestMethod("Connect");
    RT_ASSERTE(RT_SUCCEEDED(rv));
    return m_HttpChannel->AsyncOpen(this) == RT_OK ? 0 : -1;
  }

  int CancelConnect() override {
    if (m_HttpChannel.Get()) {
      m_HttpChannel->Disconnect(RT_OK);
      m_HttpChannel = nullptr;
    }
    m_pProxyInfo = nullptr;
    return 0;
  }

  void OnConnect(RtResult aReason, IRtChannel* aChannelId) override {
    RT_LOG_INFO("CRtConnectorHttpProxyT::OnConnect, rv=" << aReason << " channel="
                                                         << static_cast<const void*>(aChannelId)
                                                         << " this=" << static_cast<const void*>(this));
    RT_ASSERTE(m_HttpChannel.Get() == aChannelId);
    RtResult reason = aReason;
    if (reason == RT_OK) {
      CRtMessageBlock empty(0u);
      RtResult rv = m_HttpChannel->SendData(empty);
      if (RT_SUCCEEDED(rv)) return;  // the reply follows
      reason = rv;
    }
    OnDisconnect(reason, aChannelId);
  }

  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override {
    RT_ASSERTE(m_HttpChannel.Get() == aTrptId);
    int status = -1;
    RtResult rv = m_HttpChannel->GetResponseStatus(status);
    RT_ASSERTE(RT_SUCCEEDED(rv));
    RT_LOG_INFO("CRtConnectorHttpProxyT::OnReceive, len=" << aData.GetChainedLength() << " lState=" << status
                                                          << " this=" << static_cast<const void*>(this));
    if (status != 200) {
      RT_LOG_WARN("CRtConnectorHttpProxyT::OnReceive, content: \n" << aData.FlattenChained()
                                                                   << " this=" << static_cast<const void*>(this));
      // A challenge reaches us only when the channel had no credentials the proxy took; whatever
      // answers a CONNECT is the proxy, so a 401 (as some proxies send) is the proxy's too.
      bool unavailable = status == 401 || status == 407 || static_cast<unsigned>(status - 500) < 100;
      OnDisconnect(unavailable ? RT_ERROR_NETWORK_PROXY_SERVER_UNAVAILABLE : RT_ERROR_FAILURE, aTrptId);
      return;
    }
    IRtTransport* pTrans = nullptr;
    CRtString unread;
    m_HttpChannel->TransferTransport(pTrans, unread);
    m_HttpChannel->Disconnect(RT_OK);
    m_HttpChannel = nullptr;
    RT_ASSERTE(pTrans);
    // The channel's connection is a plain TCP transport of this thread.
    TrptType* tunnel = dynamic_cast<TrptType*>(pTrans);
    if (!tunnel) {
      if (pTrans) {
        pTrans->Disconnect(RT_OK);
        pTrans->ReleaseReference();
      }
      OnDisconnect(RT_ERROR_NOT_AVAILABLE, aTrptId);
      return;
    }
    // Bytes behind the reply came from the destination through the tunnel: they go with it.
    tunnel->SetReadAhead(std::move(unread));
    m_pUpper->OnConnectIndication(RT_OK, tunnel, this);
    pTrans->ReleaseReference();
  }

  void OnSend(IRtTransport*) override { RT_ASSERTE(!"CRtConnectorHttpProxyT::OnSend, it shouldn't be called!"); }

  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override {
    RT_LOG_WARN("CRtConnectorHttpProxyT::OnDisconnect, rv=" << aReason << " trpt=" << static_cast<const void*>(aTrptId)
                                                            << " this=" << static_cast<const void*>(this));
    CancelConnect();
    m_pUpper->OnConnectIndication(aReason == RT_OK ? RT_ERROR_NETWORK_SOCKET_ERROR : aReason, nullptr, this);
  }

  // "https://" and the address for port 443, else "http://", the address, ":" and the port.
  static CRtString UrlText(const CRtInetAddr& aAddr) {
    CRtString host = aAddr.GetIpDisplayName();
    if (host.find(':') != CRtString::npos) host = "[" + host + "]";  // an IPv6 literal
    CRtString url;
    url.reserve(128);
    if (aAddr.GetPort() == 443) return url.append("https://").append(host);
    return url.append("http://").append(host).append(":").append(std::to_string(aAddr.GetPort()));
  }

 private:
  UpperType* m_pUpper;
  CRtInetAddr m_addrPeer;
  CRtAutoPtr<CRtChannelHttpClient> m_HttpChannel;
  CRtAutoPtr<CRtHttpProxyInfo> m_pProxyInfo;
};
