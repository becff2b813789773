/*
 * Declares a reference-counted listener that sits between two interfaces: to its user it is the
 * acceptor that is started and stopped, to the lower TCP acceptor it is the sink.
 */
#pragma once
// Listens on a TCP address and makes an HTTP server channel of every accepted connection.

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtChannelInterface.h"
#include "platform/network/RtReferenceControl.h"

class CRtChannelHttpServerAcceptor : public IRtChannelServerAcceptor,
                                     public CRtReferenceControlT<CRtMutexNullSingleThread>,
                                     public IRtAcceptorConnectorSink {
 public:
  uint32_t AddReference() override { return CRtReferenceControlT::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT::ReleaseReference(); }

  // 0 when listening; 10008 without sink.
  RtResult StartListen(IRtChannelServerSink* aSink, const CRtInetAddr& aAddr) override;
  RtResult StopListen(RtResult aReason) override;
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;

 protected:
  // Protected, so that outside code ends the object through ReleaseReference and cannot delete it
  // directly.
  ~CRtChannelHttpServerAcceptor() override;

 private:
  // Borrowed, not counted: the sink must stay alive until StopListen clears this pointer.
  IRtChannelServerSink* m_pSink = nullptr;
  CRtAutoPtr<IRtAcceptor> m_pAcceptorTcp;
};
