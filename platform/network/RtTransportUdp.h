#pragma once

#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtTransportBase.h"

class CRtUdpEndpoint;

// The transport of one (local address, peer address) pair. It sends through its endpoint's
// socket and owns none; the endpoint delivers the peer's datagrams to it.
class CRtTransportUdp : public CRtTransportBase {
 public:
  CRtTransportUdp(CRtUdpEndpoint* aEndpoint, const CRtInetAddr& aPeer, bool aAccepted);

  RT_HANDLE GetHandle() const override;
  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  using IRtTransport::SendData;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;

  const CRtInetAddr& GetPeerAddr() const { return m_addrPeer; }
  // The endpoint is closing: forget it without asking it to remove this transport.
  void DetachFromEndpoint();
  bool IsAccepted() const { return m_bAccepted; }

 protected:
  ~CRtTransportUdp() override;
  RtResult Open_i() override { return RT_OK; }
  RtResult Close_i(RtResult aReason) override;

 private:
  RtResult BindThread(class CRtBindThreadInfo* aInfo);
  RtResult SendOnEndpoint_l(CRtMessageBlock& aData, bool aDestroy);

  // The network thread clears the endpoint while the user's thread may be sending through it: the
  // lock keeps the endpoint, and its socket, in place for the length of one send.
  CRtMutexThread m_endpointMutex;
  CRtUdpEndpoint* m_endpoint;
  CRtInetAddr m_addrPeer;
  bool m_bAccepted;
};
