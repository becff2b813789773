#pragma once

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtTransportInterface.h"

// Delivers a connection result on the thread it is posted or bound to. A proxy that stopped
// meanwhile gets nothing: the new transport is disconnected instead.
template <class ThreadProxyType>
class CRtEventOnConnectIndicationT : public IRtEvent {
 public:
  CRtEventOnConnectIndicationT(ThreadProxyType* aThreadProxy, RtResult aReason, IRtTransport* aTrpt)
      : m_threadProxy(aThreadProxy), m_reason(aReason), m_pTransport(aTrpt) {}

  RtResult OnEventFire() override {
    ThreadProxyType* proxy = m_threadProxy.Get();
    if (proxy->stoppedflag_) {
      RT_LOG_WARN("CRtEventOnConnectIndicationT::OnEventFire, stopped. m_threadProxy="
                  << static_cast<const void*>(proxy));
      if (m_pTransport.Get()) m_pTransport->Disconnect(RT_ERROR_NOT_INITIALIZED);
      return RT_OK;
    }
    IRtAcceptorConnectorSink* sink = proxy->m_pSink;
    RT_ASSERTE_RETURN(sink, RT_OK);
    if (proxy->IsConnector()) proxy->stoppedflag_ = true;
    sink->OnConnectIndication(m_reason, m_pTransport.Get(), proxy);
    return RT_OK;
  }

 private:
  CRtAutoPtr<ThreadProxyType> m_threadProxy;
  RtResult m_reason;
  CRtAutoPtr<IRtTransport> m_pTransport;
};
