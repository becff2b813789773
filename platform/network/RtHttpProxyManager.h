#pragma once
// Which proxies the conference stack may use: a list of proxy descriptions with a cursor, filled
// by up to three proxy-information getters, the connectors waiting for proxy information, and
// the credential dialog for proxy and server authentication.

#include <list>
#include <vector>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtHttpProxyInfo.h"
#include "platform/network/RtHttpProxyInfoGetter.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtObserver.h"
#include "platform/network/RtSingleton.h"

class IRtHttpAuthInfoGetter;

class CRtHttpProxyManager : public IRtObserver {
 public:
  static CRtHttpProxyManager* Instance() { return CRtSingletonT<CRtHttpProxyManager>::Instance(); }

  // 0 with the proxy at the cursor (null means a direct connection), 1 when no getter has one,
  // 2 when a getter answers later. The cursor does not move.
  RtResult GetProxyInfo(const CRtString& aHost, uint16_t aPort, CRtAutoPtr<CRtHttpProxyInfo>& aInfo);
  // 0 when every getter was used up and has been re-armed, 10012 while one still has entries.
  RtResult ResetProxyCursor(const CRtString& aHost, uint16_t aPort);
  // Registers a proxy ("host" or "host:port") and moves the cursor to it; an empty text selects
  // the direct connection. False when the text cannot be read.
  bool CreateProxyInfo(const CRtString& aHostAndPort, CRtHttpProxyInfo::PROXY_TYPE aType,
                       CRtAutoPtr<CRtHttpProxyInfo>& aInfo);
  // 0, 10012 when registered already, 10008 for null.
  RtResult AddObserver(IRtObserver* aObserver);
  // 0, 10011 when not registered, 10008 for null.
  RtResult RemoveObserver(IRtObserver* aObserver);
  // A getter has news ("HttpProxyInfoGetterFile"): each waiting observer hears "HttpProxyManager" once.
  void OnObserve(const char* aTopic, void* aData = nullptr) override;
  // Asks for the user name and password of the host or proxy aInfo describes and stores them in
  // it: 1 given, 2 cancelled or none, 3 interrupted, 4 no dialog possible.
  int GetAuthInfoFromDialog(const CRtString& aChallenge, CRtHttpProxyInfo* aInfo, IRtObserver* aObserver);
  IRtHttpAuthInfoGetter* GetAuthInfoGetter() const { return m_pAuthInfoGetter; }

  ~CRtHttpProxyManager() override;

 private:
  friend class CRtSingletonT<CRtHttpProxyManager>;
  static constexpr int kGetters = 3;

  CRtHttpProxyManager();
  void InitGetterArray();

  CRtString m_strSettings[kGetters];
  // Process-wide getters: held without references, they may go before the manager at exit.
  IRtHttpProxyInfoGetter* m_pGetters[kGetters] = {};
  bool m_bExhausted[kGetters] = {};
  CRtMutexThreadRecursive m_mutex;
  // The first entry is always null: the direct connection.
  std::vector<CRtAutoPtr<CRtHttpProxyInfo>> m_proxies;
  size_t m_cursor;
  std::list<IRtObserver*> m_observers;
  IRtHttpAuthInfoGetter* m_pAuthInfoGetter = nullptr;
};
