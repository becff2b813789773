#pragma once
// The proxies the application names: entry 0 an HTTP proxy, entry 1 an HTTPS proxy, each
// "host" or "host:port".

#include "platform/network/RtHttpProxyInfoGetter.h"
#include "platform/network/RtMutex.h"

class CRtHttpProxyInfoGetterByUpperLayer : public IRtHttpProxyInfoGetter {
 public:
  static CRtHttpProxyInfoGetterByUpperLayer* Instance();

  CRtHttpProxyInfoGetterByUpperLayer();
  ~CRtHttpProxyInfoGetterByUpperLayer() override = default;

  // A process-wide object: counting does nothing.
  uint32_t AddReference() override { return 1; }
  uint32_t ReleaseReference() override { return 1; }

  RtResult StartUp(const CRtString&) override { return RT_OK; }
  // Forgets both texts and starts over.
  bool Rewind(const CRtString& aHost, uint16_t aPort) override;
  int GetNextProxyInfo(const CRtString& aHost, uint16_t aPort, CRtHttpProxyInfo*& aInfo) override;

  // The application's settings.
  void SetHttpProxy(const CRtString& aHostAndPort);
  void SetHttpsProxy(const CRtString& aHostAndPort);

 private:
  CRtMutexThreadRecursive m_mutex;
  CRtString m_strProxies[2];
  int32_t m_nTypes[2] = {1, 2};
  int32_t m_nCursor = 0;
};
