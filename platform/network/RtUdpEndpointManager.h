#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtSingleton.h"

class CRtInetAddr;
class CRtTransportUdp;
class CRtUdpEndpoint;
class IRtAcceptorConnectorId;
class IRtAcceptorConnectorSink;

// Finds or creates the UDP endpoint of a local address, for listening and for connecting.
// Endpoints are created on the calling network thread.
class CRtUdpEndpointManager {
 public:
  static CRtUdpEndpointManager* Instance() { return CRtSingletonT<CRtUdpEndpointManager>::Instance(); }

  RtResult StartListen(IRtAcceptorConnectorId* aAcceptor, IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddr,
                       bool aRudp);
  RtResult StopListen(const CRtInetAddr& aAddr);
  // Without a local address the connection gets an endpoint, on a port the system picks, of its own.
  RtResult Connect(const CRtInetAddr& aPeer, const CRtInetAddr* aLocal, CRtTransportUdp*& aTransport);
  // Called by an endpoint that has neither an acceptor nor a transport any more.
  void RemoveEndpoint(CRtUdpEndpoint* aEndpoint);

  virtual ~CRtUdpEndpointManager();

 private:
  friend class CRtSingletonT<CRtUdpEndpointManager>;
  CRtUdpEndpointManager();
  static uint64_t KeyOf(const CRtInetAddr& aAddr);

  std::unordered_map<uint64_t, CRtAutoPtr<CRtUdpEndpoint>> m_endpoints;
  CRtMutexThreadRecursive m_mutex;
};
