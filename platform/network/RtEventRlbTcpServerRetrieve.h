/*
 * Checks both connections again when it fires, since either may have closed while the event was
 * queued. If the new one closed, only a warning is logged; if the old one did, the new one refuses
 * the resume; otherwise the new one retrieves the old.
 */
#pragma once
// Runs a resume on the thread of the server being resumed, when the new connection arrived on
// another one.

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtConnRlbTcpServer.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"

class CRtEventRlbTcpServerRetrieve : public IRtEvent {
 public:
  CRtEventRlbTcpServerRetrieve(CRtConnRlbTcpServer* aNew, CRtConnRlbTcpServer* aOld) : m_new(aNew), m_old(aOld) {}

  RtResult OnEventFire() override {
    if (m_new->GetStatus() == CRtConnRlbTcp::CS_UNCONNECTED) {
      RT_LOG_WARN("CRtEventRlbTcpServerRetrieve::OnEventFire, new server closed! new=" << static_cast<const void*>(m_new.Get()));
    } else if (m_old->GetStatus() == CRtConnRlbTcp::CS_UNCONNECTED) {
      RT_LOG_WARN("CRtEventRlbTcpServerRetrieve::OnEventFire, old server closed! old=" << static_cast<const void*>(m_old.Get()));
      m_new->RefuseResume();
    } else {
      m_new->Retrieve(m_old.Get());
    }
    return RT_OK;
  }

 private:
  // These references keep both connections alive until the event is finished.
  CRtAutoPtr<CRtConnRlbTcpServer> m_new;
  CRtAutoPtr<CRtConnRlbTcpServer> m_old;
};
