#pragma once

#include "platform/network/RtAcceptorBase.h"
#include "platform/network/RtInetAddr.h"

class CRtUdpEndpointManager;

// Listens through the UDP endpoint manager; the endpoint creates the transports of new peers.
class CRtAcceptorUdp : public CRtAcceptorBase {
 public:
  RtResult StartListen(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrListen) override;
  RtResult StopListen(RtResult aReason) override;
  // In reliable-UDP mode only the connect request 0x00 0xFF opens a transport for a new peer.
  void SetRudpMode(bool aRudp) { m_bRudp = aRudp; }

 protected:
  ~CRtAcceptorUdp() override;

 private:
  CRtUdpEndpointManager* m_pEndpointManager = nullptr;
  CRtInetAddr m_addr;
  bool m_bRudp = false;
};
