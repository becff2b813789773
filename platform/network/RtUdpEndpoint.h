#pragma once

#include <unordered_map>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtEventHandler.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtPairInetAddr.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtSocketDgram.h"

class CRtThread;
class CRtTransportUdp;
class CRtUdpEndpointManager;
class IRtAcceptorConnectorId;
class IRtAcceptorConnectorSink;

// One bound UDP socket on one network thread, turned into one transport per peer. A listening
// endpoint creates a transport for a new peer's first datagram (in reliable-UDP mode only for the
// connect request 0x00 0xFF) and offers it to the acceptor's sink before delivering the datagram.
class CRtUdpEndpoint : public IRtEventHandler, public CRtReferenceControlTimerDeleteT<CRtMutexThread> {
 public:
  explicit CRtUdpEndpoint(CRtUdpEndpointManager* aManager);

  RT_HANDLE GetHandle() const override { return m_Socket.GetHandle(); }
  int OnInput(RT_HANDLE aFd) override;
  int OnClose(RT_HANDLE aFd, MASK aMask) override;

  RtResult StartListen(IRtAcceptorConnectorId* aAcceptor, IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddr,
                       bool aRudp);
  RtResult StopListen();
  // The new transport is held by the endpoint's map, not by aTransport.
  RtResult Connect(const CRtInetAddr& aPeer, const CRtInetAddr* aLocal, CRtTransportUdp*& aTransport);
  void RemoveTransport(const CRtInetAddr& aPeer);

  CRtThread* GetNetworkThread() const { return m_networkThread; }
  const CRtInetAddr& GetLocalAddr() const { return m_addrLocal; }
  const CRtSocketDgram& GetSocket() const { return m_Socket; }

 protected:
  ~CRtUdpEndpoint() override;

 private:
  RtResult Open(const CRtInetAddr& aLocal);
  void Close();
  void Deliver(CRtTransportUdp* aTransport, char* aData, uint32_t aLength);

  CRtUdpEndpointManager* m_pManager;
  CRtThread* m_networkThread;
  IRtAcceptorConnectorId* m_pAcceptor = nullptr;
  IRtAcceptorConnectorSink* m_pSink = nullptr;
  bool m_bRudp = false;
  CRtSocketDgram m_Socket;
  CRtInetAddr m_addrLocal;
  std::unordered_map<CRtPairInetAddr, CRtAutoPtr<CRtTransportUdp>, CRtPairInetAddr::Hash> m_transports;
  char* m_pRecvBuffer = nullptr;
};
