/*
 * Passes listening on to the one endpoint manager; a set m_pEndpointManager means "listening",
 * which refuses a second start and makes a repeated stop harmless.
 */
#include "platform/network/RtAcceptorUdp.h"

#include "platform/network/RtUdpEndpointManager.h"

CRtAcceptorUdp::~CRtAcceptorUdp() { StopListen(RT_OK); }

RtResult CRtAcceptorUdp::StartListen(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrListen) {
  if (m_pEndpointManager) return RT_ERROR_ALREADY_INITIALIZED;
  RT_ASSERTE_RETURN(aSink, RT_ERROR_INVALID_ARG);
  m_pEndpointManager = CRtUdpEndpointManager::Instance();
  RtResult rv = m_pEndpointManager->StartListen(this, aSink, aAddrListen, m_bRudp);
  if (rv != RT_OK) {
    // Cleared so that a later start is not refused and StopListen skips an address that never
    // listened.
    m_pEndpointManager = nullptr;
    return rv;
  }
  m_pSink = aSink;
  m_addr = aAddrListen;
  return RT_OK;
}

RtResult CRtAcceptorUdp::StopListen(RtResult) {
  if (m_pEndpointManager) {
    m_pEndpointManager->StopListen(m_addr);
    m_pEndpointManager = nullptr;
  }
  m_pSink = nullptr;
  return RT_OK;
}
