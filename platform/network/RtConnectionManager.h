#pragma once
// Creates connectors by connection type. This is the part the runtime itself needs: connectors
// of the base types, each behind a thread proxy. Connection-level types (reliable UDP and TCP)
// belong to the connection layer.

#include <cstdint>

#include "platform/network/RtDefines.h"
#include "platform/network/RtSingleton.h"

class IRtConnector;

class CRtConnectionManager {
 public:
  static CRtConnectionManager* Instance() { return CRtSingletonT<CRtConnectionManager>::Instance(); }

  // aConClient must be null; it receives a CRtConnectorThreadProxy holding one reference.
  // 10008 for a type that has no connector here.
  RtResult CreateConnectionClient(uint32_t aType, IRtConnector*& aConClient, int32_t aThreadStrategy = 0);

 private:
  friend class CRtSingletonT<CRtConnectionManager>;
  CRtConnectionManager() = default;

  RtResult CreateBaseConnector(uint32_t aType, IRtConnector*& aConnector);
};
