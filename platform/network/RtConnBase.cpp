/*
 * Implements the shared teardown, sink registration and status change of connection-level
 * transports.
 */
#include "platform/network/RtConnBase.h"

#include "platform/network/RtLog.h"

CRtConnBase::~CRtConnBase() {
  // Cleared first, so that nothing reaches the user through m_sink while the lower transport is
  // disconnected.
  m_sink = nullptr;
  if (m_lowerTransport) {
    m_lowerTransport->Disconnect(RT_OK);
    m_lowerTransport = nullptr;
  }
  m_timer.Cancel();
}

RtResult CRtConnBase::OpenWithSink(IRtTransportSink* aSink) {
  m_sink = aSink;
  return RT_OK;
}

void CRtConnBase::SetStatus(uint16_t aStatus) {
  RT_LOG_DEBUG("CRtConnBase::SetStatus, inStatus=" << aStatus << " , last=" << m_status
                                                   << " this=" << static_cast<const void*>(this));
  m_status = aStatus;
}
