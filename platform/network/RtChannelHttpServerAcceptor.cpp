/*
 * Turns accepted TCP connections into HTTP server channels and hands them to the listening sink.
 * StartListen stores the sink and then starts a lower acceptor with this object as its sink;
 * OnConnectIndication wraps each transport it is given. StopListen undoes both steps, and it also
 * runs after a failed start and in the destructor.
 */
#include "platform/network/RtChannelHttpServerAcceptor.h"

#include "platform/network/RtChannelHttpServer.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtTransportInterface.h"

CRtChannelHttpServerAcceptor::~CRtChannelHttpServerAcceptor() { StopListen(RT_OK); }

RtResult CRtChannelHttpServerAcceptor::StartListen(IRtChannelServerSink* aSink, const CRtInetAddr& aAddr) {
  RT_ASSERTE(!m_pAcceptorTcp.Get());
  RT_ASSERTE_RETURN(aSink, RT_ERROR_INVALID_ARG);
  RT_ASSERTE(!m_pSink);
  m_pSink = aSink;
  // A plain TCP acceptor on a network thread whose connections reach this thread.
  IRtAcceptor* acceptor = nullptr;
  RtResult rv = CRtConnectionManager::Instance()->CreateConnectionServer(RT_CONNECTION_TYPE_TCP, acceptor, 0, 0);
  if (rv == RT_OK) {
    m_pAcceptorTcp = acceptor;
    acceptor->ReleaseReference();  // the member holds it now
    rv = m_pAcceptorTcp->StartListen(this, aAddr);
  }
  // On failure this also drops the half-started acceptor and the stored sink, so that a later
  // StartListen finds both members empty, as its asserts expect.
  if (rv != RT_OK) StopListen(rv);
  return rv;
}

RtResult CRtChannelHttpServerAcceptor::StopListen(RtResult aReason) {
  RtResult rv = RT_OK;
  if (m_pAcceptorTcp.Get()) {
    rv = m_pAcceptorTcp->StopListen(aReason);
    m_pAcceptorTcp = nullptr;
  }
  m_pSink = nullptr;
  return rv;
}

void CRtChannelHttpServerAcceptor::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt,
                                                       IRtAcceptorConnectorId* aRequestId) {
  RT_ASSERTE(RT_SUCCEEDED(aReason));
  RT_ASSERTE(aTrpt);
  RT_ASSERTE(aRequestId == static_cast<IRtAcceptorConnectorId*>(m_pAcceptorTcp.Get()));
  if (aReason != RT_OK || !aTrpt) return;
  // The local pointer holds its reference only until this method returns, so a sink that takes
  // none of its own loses the channel at once.
  CRtAutoPtr<CRtChannelHttpServer> server(new CRtChannelHttpServer(aTrpt));
  RT_ASSERTE_RETURN_VOID(m_pSink);
  m_pSink->OnServerCreation(server.Get());
}
