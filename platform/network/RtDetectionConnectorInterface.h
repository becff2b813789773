#pragma once

#include "platform/network/RtAcceptorConnectorInterface.h"

// A connector that races several targets and reports the first that connects.
class IRtDetectionConnector : public IRtConnector {
 public:
  // The connector for a connection type to an address; targets are added before a detection.
  virtual RtResult AddConnection(uint32_t aType, const CRtInetAddr& aAddr) = 0;
  // Mode 1 starts one attempt per second, any other mode all at once. Null keeps the stored value.
  virtual void StartDetectionConnect(IRtAcceptorConnectorSink* aSink, CRtTimeValue* aTimeout = nullptr,
                                     int aMode = 1, CRtInetAddr* aAddrLocal = nullptr) = 0;
};
