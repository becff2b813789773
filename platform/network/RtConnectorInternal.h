#pragma once

#include "platform/network/RtDefines.h"

class CRtInetAddr;

// What a concrete connector offers its owner. The outcome comes back by a direct call of the
// owner's OnConnectIndication(result, transport or null, this connector).
class IRtConnectorInternal {
 public:
  // 0 when under way (the outcome follows), -1 when it failed at once.
  virtual int Connect(const CRtInetAddr& aAddr, CRtInetAddr* aAddrLocal = nullptr) = 0;
  // Stops whatever was started; safe at any time and more than once.
  virtual int CancelConnect() = 0;
  virtual ~IRtConnectorInternal() = default;
};
