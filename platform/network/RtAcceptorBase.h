#pragma once

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtReferenceControl.h"

// Common part of the acceptors: the sink given to StartListen and the reference count.
class CRtAcceptorBase : public IRtAcceptor, public CRtReferenceControlT<CRtMutexThread> {
 public:
  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }
  int IsConnector() override { return 0; }

 protected:
  ~CRtAcceptorBase() override = default;

  IRtAcceptorConnectorSink* m_pSink = nullptr;
};
