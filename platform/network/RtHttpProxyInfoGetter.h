#pragma once
// A source of proxy descriptions for the proxy manager.

#include <cstdint>

#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtString.h"

class CRtHttpProxyInfo;

class IRtHttpProxyInfoGetter : public IRtReferenceControl {
 public:
  enum { PROXY_FOUND = 0, PROXY_NONE = 1, PROXY_LATER = 2 };

  // 0 when the getter can serve.
  virtual RtResult StartUp(const CRtString& aSettings) = 0;
  // Starts over for the destination; true when the getter has entries again.
  virtual bool Rewind(const CRtString& aHost, uint16_t aPort) = 0;
  // PROXY_FOUND with an entry, PROXY_NONE when there is no further one, PROXY_LATER when the
  // answer comes through the manager's observers.
  virtual int GetNextProxyInfo(const CRtString& aHost, uint16_t aPort, CRtHttpProxyInfo*& aInfo) = 0;
};
