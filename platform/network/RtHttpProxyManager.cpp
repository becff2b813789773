/*
 * Keeps the list of known proxies and a cursor to the current one, and asks the getters when the
 * cursor stands past the end. A getter answers by calling back into CreateProxyInfo, which lists
 * the proxy and moves the cursor, so later GetProxyInfo calls are served from the list until
 * ResetProxyCursor. Observers waiting for a late answer are told once, and credentials collected
 * for a challenge are stored in the proxy's own entry.
 */
#include "platform/network/RtHttpProxyManager.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/network/RtHttpAuthInfoGetterByUpperLayer.h"
#include "platform/network/RtHttpProxyInfoGetterByUpperLayer.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtUtilities.h"

namespace {
// The realm of a challenge: after the last "realm=", without quotes.
CRtString Realm(const CRtString& aChallenge) {
  const char* realm = RtStrRCaseStr(aChallenge.c_str(), "realm=");
  if (!realm) return CRtString();
  CRtString value = realm + 6;
  // For "Office" in quotes the closing quote is at index 7, so 6 characters are taken. Without a
  // closing quote the count is huge and substr stops at the end of the text.
  if (!value.empty() && value[0] == '"') return value.substr(1, value.find('"', 1) - 1);
  return value.substr(0, value.find(' '));
}
}  // namespace

// Slot 0 is a null entry that means no proxy; real proxies start at 1. A cursor of 1 equals the
// size, so the first GetProxyInfo goes to the getters.
CRtHttpProxyManager::CRtHttpProxyManager() : m_proxies(1), m_cursor(1) {
  RT_LOG_DEBUG("CRtHttpProxyManager this=" << static_cast<const void*>(this));
  InitGetterArray();
}

CRtHttpProxyManager::~CRtHttpProxyManager() {
  RT_LOG_DEBUG("~CRtHttpProxyManager this=" << static_cast<const void*>(this));
}

void CRtHttpProxyManager::InitGetterArray() {
  m_pGetters[0] = CRtHttpProxyInfoGetterByUpperLayer::Instance();
  for (int i = 0; i < kGetters; ++i) {
    m_bExhausted[i] = false;
    if (m_pGetters[i]) {
      RtResult rv = m_pGetters[i]->StartUp(m_strSettings[i]);
      if (rv != RT_OK) {
        RT_LOG_WARN("CRtHttpProxyManager::InitGetterArray, StartUp() failed! i=" << i << " rv=" << rv);
        m_pGetters[i] = nullptr;
      }
    }
    // An empty slot must count as exhausted, because GetProxyInfo calls through the pointer of any
    // getter that is not.
    if (!m_pGetters[i]) m_bExhausted[i] = true;
  }
}

RtResult CRtHttpProxyManager::GetProxyInfo(const CRtString& aHost, uint16_t aPort,
                                           CRtAutoPtr<CRtHttpProxyInfo>& aInfo) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  // With the cursor on slot 0 this succeeds and hands out null: connect without a proxy.
  if (m_cursor < m_proxies.size()) {
    aInfo = m_proxies[m_cursor];
    return RT_OK;
  }
  for (int i = 0; i < kGetters; ++i) {
    if (m_bExhausted[i]) continue;
    CRtHttpProxyInfo* info = nullptr;
    // The getter may enter CreateProxyInfo on this thread while the lock is held, which is why the
    // mutex is recursive.
    int rv = m_pGetters[i]->GetNextProxyInfo(aHost, aPort, info);
    if (rv == IRtHttpProxyInfoGetter::PROXY_NONE) {
      m_bExhausted[i] = true;
      continue;
    }
    aInfo = info;
    if (info) info->ReleaseReference();  // aInfo holds it now
    // PROXY_FOUND is 0 like RT_OK; PROXY_LATER is passed on as well, and the caller then waits as
    // an observer.
    return rv;
  }
  return IRtHttpProxyInfoGetter::PROXY_NONE;
}

RtResult CRtHttpProxyManager::ResetProxyCursor(const CRtString& aHost, uint16_t aPort) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  // Past the end, so that GetProxyInfo below asks the getters instead of returning the current
  // entry again.
  m_cursor = m_proxies.size();
  for (int i = 0; i < kGetters; ++i) {
    if (m_bExhausted[i]) continue;
    CRtAutoPtr<CRtHttpProxyInfo> info;
    if (GetProxyInfo(aHost, aPort, info) != IRtHttpProxyInfoGetter::PROXY_NONE) return RT_ERROR_FOUND;
  }
  // Reached only when no getter had anything more to offer. Rewind decides which of them may be
  // asked again, and null slots stay exhausted.
  for (int i = 0; i < kGetters; ++i)
    m_bExhausted[i] = !m_pGetters[i] || !m_pGetters[i]->Rewind(aHost, aPort);
  m_cursor = m_proxies.size();
  return RT_OK;
}

bool CRtHttpProxyManager::CreateProxyInfo(const CRtString& aHostAndPort, CRtHttpProxyInfo::PROXY_TYPE aType,
                                          CRtAutoPtr<CRtHttpProxyInfo>& aInfo) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  if (aHostAndPort.empty()) {
    // An empty text is a valid choice of no proxy, so it selects the null slot and reports
    // success.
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
  // The search skips slot 0, whose null pointer must not be dereferenced. An HTTP proxy "proxy" is
  // listed with port 80, so a later "proxy:80" finds the same entry, with its credentials and its
  // first type, instead of adding another.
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

void CRtHttpProxyManager::OnObserve(const char* aTopic, void*) {
  RT_ASSERTE(!strcmp(aTopic, "HttpProxyInfoGetterFile"));
  std::list<IRtObserver*> waiting;
  {
    CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
    waiting = m_observers;
  }
  // The calls run on a copy and outside the lock, so an observer may add or remove observers.
  // Removing it first makes the notice a single one, and an observer that an earlier callback
  // removed is skipped; one that wants the next notice has to register again.
  for (IRtObserver* observer : waiting) {
    if (RemoveObserver(observer) == RT_OK) observer->OnObserve("HttpProxyManager", nullptr);
  }
}

int CRtHttpProxyManager::GetAuthInfoFromDialog(const CRtString& aChallenge, CRtHttpProxyInfo* aInfo,
                                               IRtObserver*) {
  RT_ASSERTE_RETURN(aInfo, 4);
  // A challenge without a space is taken whole as the scheme.
  CRtString scheme = aChallenge.substr(0, aChallenge.find(' '));
  if (strcasecmp(scheme.c_str(), "Basic") != 0 && strcasecmp(scheme.c_str(), "Digest") != 0) {
    RT_ASSERTE(false);
    return 4;
  }
  // Host "proxy", port 8080 and realm "Office" give "proxy:8080", a line break and "Office".
  CRtString prompt = aInfo->GetHostName() + ":" + std::to_string(aInfo->GetPort()) + "\n" + Realm(aChallenge);
  if (!m_pAuthInfoGetter) m_pAuthInfoGetter = CRtHttpAuthInfoGetterByUpperLayer::Instance();
  if (!m_pAuthInfoGetter) {
    RT_LOG_ERROR("CRtHttpProxyManager::GetAuthInfoFromDialog, can't init dialog.");
    return 4;
  }
  CRtString userName;
  CRtString password;
  // The manager's mutex is not taken here, so waiting for an answer does not by itself hold up
  // proxy lookups. Only result 1 changes the entry; after 2 or 3 the former credentials remain.
  int result = m_pAuthInfoGetter->GetAuthInfoBlocked(prompt, 0, userName, password);
  if (result == 3) {
    RT_LOG_WARN("CRtHttpProxyManager::GetAuthInfoFromDialog, user interepted the dialog.");
  } else if (result == 2) {
    RT_LOG_WARN("CRtHttpProxyManager::GetAuthInfoFromDialog, user canneled the dialog.");
  } else if (result == 1) {
    RT_LOG_INFO("CRtHttpProxyManager::GetAuthInfoFromDialog, user inputted the name and password.");
    aInfo->SetUserName(userName);
    aInfo->SetPassword(password);
  }
  return result;
}
