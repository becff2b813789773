/*
 * Offers the proxies set by the application to the proxy manager. The setters store text under the
 * mutex; GetNextProxyInfo walks on from the cursor, past entries that are empty or that the
 * manager cannot turn into a proxy, and returns the first usable one. Rewind empties both texts,
 * so they have to be set again before another proxy is found.
 */
#include "platform/network/RtHttpProxyInfoGetterByUpperLayer.h"

#include "platform/network/RtHttpProxyManager.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtSingleton.h"

CRtHttpProxyInfoGetterByUpperLayer* CRtHttpProxyInfoGetterByUpperLayer::Instance() {
  return CRtSingletonT<CRtHttpProxyInfoGetterByUpperLayer>::Instance();
}

CRtHttpProxyInfoGetterByUpperLayer::CRtHttpProxyInfoGetterByUpperLayer() {
  RT_LOG_DEBUG("CRtHttpProxyInfoGetterByUpperLayer::CRtHttpProxyInfoGetterByUpperLayer"
               << " this=" << static_cast<const void*>(this));
}

bool CRtHttpProxyInfoGetterByUpperLayer::Rewind(const CRtString&, uint16_t) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  m_strProxies[0].clear();
  m_strProxies[1].clear();
  m_nCursor = 0;
  return true;
}

int CRtHttpProxyInfoGetterByUpperLayer::GetNextProxyInfo(const CRtString&, uint16_t, CRtHttpProxyInfo*& aInfo) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  for (; m_nCursor <= 1; ++m_nCursor) {
    if (m_strProxies[m_nCursor].empty()) continue;
    CRtAutoPtr<CRtHttpProxyInfo> info;
    if (!CRtHttpProxyManager::Instance()->CreateProxyInfo(
            m_strProxies[m_nCursor], static_cast<CRtHttpProxyInfo::PROXY_TYPE>(m_nTypes[m_nCursor]), info))
      continue;
    aInfo = info.Get();
    // The local pointer gives up its reference on return, so the caller receives one of its own
    // and must release it.
    if (aInfo) aInfo->AddReference();
    return PROXY_FOUND;  // the cursor stays: the same proxy comes again
  }
  return PROXY_NONE;
}

void CRtHttpProxyInfoGetterByUpperLayer::SetHttpProxy(const CRtString& aHostAndPort) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  m_strProxies[0] = aHostAndPort;
}

void CRtHttpProxyInfoGetterByUpperLayer::SetHttpsProxy(const CRtString& aHostAndPort) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  m_strProxies[1] = aHostAndPort;
}
