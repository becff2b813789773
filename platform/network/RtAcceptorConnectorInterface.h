#pragma once
// Acceptors and connectors produce transports and hand each to an IRtAcceptorConnectorSink.

#include "platform/network/RtDefines.h"
#include "platform/network/RtReferenceControl.h"

class CRtInetAddr;
class CRtTimeValue;
class IRtTransport;
class IRtAcceptorConnectorId;

class IRtAcceptorConnectorSink {
 public:
  // Reason 0: a new transport, not yet opened; the sink opens it and keeps its own reference.
  virtual void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) = 0;
  virtual ~IRtAcceptorConnectorSink() = default;
};

class IRtAcceptorConnectorId : public IRtReferenceControl {
 public:
  virtual int IsConnector() = 0;
};

class IRtConnector : public IRtAcceptorConnectorId {
 public:
  // One attempt; its outcome arrives as one OnConnectIndication.
  virtual RtResult AsycConnect(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrPeer,
                               CRtTimeValue* aTimeout = nullptr, CRtInetAddr* aAddrLocal = nullptr) = 0;
  // Abandons the attempt; no indication follows.
  virtual RtResult CancelConnect() = 0;
};

class IRtAcceptor : public IRtAcceptorConnectorId {
 public:
  virtual RtResult StartListen(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrListen) = 0;
  virtual RtResult StopListen(RtResult aReason) = 0;
};
