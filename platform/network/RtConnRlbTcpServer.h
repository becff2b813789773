#pragma once
// The accepting side of a reliable-TCP connection. It waits for the client's request, checks the
// requested type, gives a channel and a random ticket and hands itself to the acceptor's sink as
// a new transport. A client that returns after a break presents channel and ticket; the server
// object accepted for it then moves its TCP transport into the first object, which carries on.

#include <cstdint>

#include "platform/network/RtConnRlbTcp.h"

template <class T>
class CConnAcceptorT;

class CRtConnRlbTcpServer : public CRtConnRlbTcp {
 public:
  using Acceptor = CConnAcceptorT<CRtConnRlbTcpServer>;

  static constexpr int64_t kRequestWaitSeconds = 10;
  static constexpr int64_t kResumeWaitSeconds = 10;

  CRtConnRlbTcpServer(uint32_t aConnType, CRtThread* aBindThread);

  void SetAcceptor(Acceptor* aAcceptor);
  IRtTransport* GetLowerTransport() const { return m_lowerTransport.Get(); }
  // Moves this object's transport into aOld, which resumes with it; on aOld's thread.
  void Retrieve(CRtConnRlbTcpServer* aOld);
  // The resume the event carried could not run: refuse it.
  void RefuseResume();

  RtResult Disconnect(RtResult aReason) override;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;
  void OnTimer(CRtTimerWrapper* aId) override;

 protected:
  ~CRtConnRlbTcpServer() override;

  void OnRecvConnReq() override;
  void OnRecvDisconn() override;
  void OnRecvRtt(uint32_t aTimestamp) override;
  void OnException(RtResult aReason) override;

 private:
  void AcceptNew();
  void AcceptResume();
  void Refuse(RtResult aReason);
  // Still hearing from its client over a transport that has not ended.
  bool IsHealthy();
  void TakeOver(CRtConnRlbTcpServer* aNew);
  void CloseWith(RtResult aReason);
  void RemoveFromList();
  void ReleaseSelf();

  CRtAutoPtr<Acceptor> m_connAcceptor;
  // Until the request is answered nobody else holds a freshly accepted server.
  CRtAutoPtr<CRtConnRlbTcpServer> m_selfHold;
};
