#pragma once

#include "platform/network/RtAcceptorBase.h"
#include "platform/network/RtEventHandler.h"
#include "platform/network/RtSocketStream.h"

class CRtThread;

// Listens on a TCP socket served by the reactor of the network thread that started it, and
// hands every accepted connection to the sink as a new, unopened CRtTransportTcp.
class CRtAcceptorTcp : public CRtAcceptorBase, public IRtEventHandler {
 public:
  CRtAcceptorTcp() = default;

  RtResult StartListen(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrListen) override;
  RtResult StopListen(RtResult aReason) override;

  RT_HANDLE GetHandle() const override { return m_Socket.GetHandle(); }
  int OnInput(RT_HANDLE aFd) override;
  int OnClose(RT_HANDLE aFd, MASK aMask) override;

 protected:
  ~CRtAcceptorTcp() override;

 private:
  CRtThread* m_networkThread = nullptr;
  CRtSocketStream m_Socket;
};
