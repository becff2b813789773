#pragma once
// Fired on the thread a reliable-TCP connection moved to: restarts its timers and its output there.

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtConnRlbTcp.h"
#include "platform/network/RtEventQueue.h"

class CRtEventRlbTcpOnBindThread : public IRtEvent {
 public:
  explicit CRtEventRlbTcpOnBindThread(CRtConnRlbTcp* aConn) : m_conn(aConn) {}
  RtResult OnEventFire() override { return m_conn->OnBoundToThread(); }

 private:
  CRtAutoPtr<CRtConnRlbTcp> m_conn;
};
