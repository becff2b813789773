/*
 * Keeps the endpoints in a map by local address and port, so that a listener and outgoing
 * connections on the same address share one socket. A new endpoint is added only after it has
 * opened successfully, and leaves when it calls RemoveEndpoint. The mutex has to be recursive:
 * StopListen holds it while the endpoint calls back into RemoveEndpoint on the same thread.
 */
#include "platform/network/RtUdpEndpointManager.h"

#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtUdpEndpoint.h"

CRtUdpEndpointManager::CRtUdpEndpointManager() {
  RT_LOG_DEBUG("CRtUdpEndpointManager this=" << static_cast<const void*>(this));
}

CRtUdpEndpointManager::~CRtUdpEndpointManager() {
  RT_LOG_DEBUG("~CRtUdpEndpointManager this=" << static_cast<const void*>(this));
}

// The port fills the low 16 bits: address value 0x0100007F with port 8080 (0x1F90) gives
// 0x0100007F1F90. Widening before the shift keeps the upper address bits.
uint64_t CRtUdpEndpointManager::KeyOf(const CRtInetAddr& aAddr) {
  return uint64_t(aAddr.GetIpAddrInNetworkOrder()) << 16 | aAddr.GetPort();
}

RtResult CRtUdpEndpointManager::StartListen(IRtAcceptorConnectorId* aAcceptor, IRtAcceptorConnectorSink* aSink,
                                            const CRtInetAddr& aAddr, bool aRudp) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  auto found = m_endpoints.find(KeyOf(aAddr));
  if (found != m_endpoints.end()) return found->second->StartListen(aAcceptor, aSink, aAddr, aRudp);
  CRtAutoPtr<CRtUdpEndpoint> endpoint(new CRtUdpEndpoint(this));
  RtResult rv = endpoint->StartListen(aAcceptor, aSink, aAddr, aRudp);
  if (rv != RT_OK) return rv;
  // Filed under the address asked for, so StopListen has to be given the same one.
  m_endpoints.emplace(KeyOf(aAddr), endpoint);
  return RT_OK;
}

RtResult CRtUdpEndpointManager::StopListen(const CRtInetAddr& aAddr) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  auto found = m_endpoints.find(KeyOf(aAddr));
  if (found != m_endpoints.end()) {
    // StopListen may erase the map entry, so this reference keeps the endpoint alive until the
    // call returns.
    CRtAutoPtr<CRtUdpEndpoint> endpoint(found->second);
    endpoint->StopListen();
  }
  return RT_OK;
}

RtResult CRtUdpEndpointManager::Connect(const CRtInetAddr& aPeer, const CRtInetAddr* aLocal,
                                        CRtTransportUdp*& aTransport) {
  if (aLocal) {
    CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
    auto found = m_endpoints.find(KeyOf(*aLocal));
    if (found != m_endpoints.end()) return found->second->Connect(aPeer, aLocal, aTransport);
  }
  CRtAutoPtr<CRtUdpEndpoint> endpoint(new CRtUdpEndpoint(this));
  RtResult rv = endpoint->Connect(aPeer, aLocal, aTransport);
  if (rv != RT_OK) return rv;
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  // The key is the bound address, known only after Connect has opened the socket.
  auto ret = m_endpoints.emplace(KeyOf(endpoint->GetLocalAddr()), endpoint);
  RT_ASSERTE(ret.second==true);
  return RT_OK;
}

// Searches by pointer because StartListen files under the requested address and Connect under the
// bound one.
void CRtUdpEndpointManager::RemoveEndpoint(CRtUdpEndpoint* aEndpoint) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  size_t n = 0;
  for (auto it = m_endpoints.begin(); it != m_endpoints.end();) {
    if (it->second.Get() == aEndpoint) {
      it = m_endpoints.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  RT_ASSERTE(n==1);
}
