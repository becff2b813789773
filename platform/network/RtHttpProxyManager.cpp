#include "platform/network/RtHttpProxyManager.h"

#include <algorithm>

#include "platform/network/RtLog.h"

CRtHttpProxyManager::CRtHttpProxyManager() : m_proxies(1), m_cursor(1) {
  RT_LOG_DEBUG("CRtHttpProxyManager this=" << static_cast<const void*>(this));
}

CRtHttpProxyManager::~CRtHttpProxyManager() {
  RT_LOG_DEBUG("~CRtHttpProxyManager this=" << static_cast<const void*>(this));
}

RtResult CRtHttpProxyManager::GetProxyInfo(const CRtString&, uint16_t, CRtAutoPtr<CRtHttpProxyInfo>& aInfo) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  if (m_cursor >= m_proxies.size()) return 1;
  aInfo = m_proxies[m_cursor];
  return RT_OK;
}

RtResult CRtHttpProxyManager::ResetProxyCursor(const CRtString&, uint16_t) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  m_cursor = m_proxies.size();
  return RT_OK;
}

bool CRtHttpProxyManager::CreateProxyInfo(const CRtString& aHostAndPort, CRtHttpProxyInfo::PROXY_TYPE aType,
                                          CRtAutoPtr<CRtHttpProxyInfo>& aInfo) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  if (aHostAndPort.empty()) {
    m_cursor = 0;
    aInfo = nullptr;
    return true;
  }
  CRtAutoPtr<CRtHttpProxyInfo> info(new CRtHttpProxyInfo);
  if (info->Init(aHostAndPort, aType) != RT_OK) {
    RT_LOG_ERROR("CRtHttpProxyManager::CreateProxyInfo, Init() failed!");
    aInfo = nullptr;
    return false;
  }
  auto found = std::find_if(m_proxies.begin() + 1, m_proxies.end(),
                            [&](const CRtAutoPtr<CRtHttpProxyInfo>& listed) { return *listed == *info; });
  if (found == m_proxies.end()) found = m_proxies.insert(m_proxies.end(), info);
  m_cursor = static_cast<size_t>(found - m_proxies.begin());
  aInfo = *found;
  return true;
}

RtResult CRtHttpProxyManager::AddObserver(IRtObserver* aObserver) {
  RT_ASSERTE_RETURN(aObserver, RT_ERROR_INVALID_ARG);
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  if (std::find(m_observers.begin(), m_observers.end(), aObserver) != m_observers.end()) return RT_ERROR_FOUND;
  m_observers.push_back(aObserver);
  return RT_OK;
}

RtResult CRtHttpProxyManager::RemoveObserver(IRtObserver* aObserver) {
  RT_ASSERTE_RETURN(aObserver, RT_ERROR_INVALID_ARG);
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  auto found = std::find(m_observers.begin(), m_observers.end(), aObserver);
  if (found == m_observers.end()) return RT_ERROR_NOT_FOUND;
  m_observers.erase(found);
  return RT_OK;
}
