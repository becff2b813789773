#pragma once
// Which proxies the conference stack may use. This is the part the proxy connectors need: a
// list of registered proxies with a cursor, and the observers waiting for proxy information.
// The proxy-information getters and the credential dialog belong to the connection layer.

#include <list>
#include <vector>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtHttpProxyInfo.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtSingleton.h"

class IRtObserver;

class CRtHttpProxyManager {
 public:
  static CRtHttpProxyManager* Instance() { return CRtSingletonT<CRtHttpProxyManager>::Instance(); }

  // 0 with the proxy at the cursor (null means a direct connection); 1 when there is none.
  // The cursor does not move.
  RtResult GetProxyInfo(const CRtString& aHost, uint16_t aPort, CRtAutoPtr<CRtHttpProxyInfo>& aInfo);
  // Starts the search over for the destination.
  RtResult ResetProxyCursor(const CRtString& aHost, uint16_t aPort);
  // Registers a proxy ("host" or "host:port") and moves the cursor to it; an empty text selects
  // the direct connection. False when the text cannot be read.
  bool CreateProxyInfo(const CRtString& aHostAndPort, CRtHttpProxyInfo::PROXY_TYPE aType,
                       CRtAutoPtr<CRtHttpProxyInfo>& aInfo);
  RtResult AddObserver(IRtObserver* aObserver);
  RtResult RemoveObserver(IRtObserver* aObserver);

  virtual ~CRtHttpProxyManager();

 private:
  friend class CRtSingletonT<CRtHttpProxyManager>;
  CRtHttpProxyManager();

  CRtMutexThreadRecursive m_mutex;
  // The first entry is always null: the direct connection.
  std::vector<CRtAutoPtr<CRtHttpProxyInfo>> m_proxies;
  size_t m_cursor;
  std::list<IRtObserver*> m_observers;
};
