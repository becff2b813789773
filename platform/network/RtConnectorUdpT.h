/*
 * Gets a transport for a peer from the endpoint manager and reports it to the owner through a
 * timer. Connect resolves a host name first if needed, with OnObserve calling it again after a
 * wait, then stores the transport and schedules a zero timer. OnTimeout hands the transport over,
 * while CancelConnect stops the timer and the lookup. The connector takes no reference on the
 * transport at any point.
 */
#pragma once

#include <cstring>

#include "platform/network/RtConnectorInternal.h"
#include "platform/network/RtDnsResolveStep.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtObserver.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTimerQueue.h"
#include "platform/network/RtUdpEndpointManager.h"

// Obtains a UDP transport from the endpoint manager; success is reported on the next pass of the
// calling thread's timer queue, since no datagram has to be exchanged for it.
template <class UpperType, class TrptType, class SockType>
class CRtConnectorUdpT : public IRtConnectorInternal, public IRtTimerHandler, public IRtObserver {
 public:
  explicit CRtConnectorUdpT(UpperType* aUpper) : m_pUpper(aUpper), m_pEndpointManager(CRtUdpEndpointManager::Instance()) {
    RT_LOG_DEBUG("CRtConnectorUdpT this=" << static_cast<const void*>(this));
  }
  ~CRtConnectorUdpT() override {
    RT_LOG_DEBUG("~CRtConnectorUdpT this=" << static_cast<const void*>(this));
    CancelConnect();
  }

  int Connect(const CRtInetAddr& aAddr, CRtInetAddr* aAddrLocal = nullptr) override {
    if (aAddrLocal && aAddrLocal != &m_addrLocal) {
      m_addrLocal = *aAddrLocal;
      // Remembers that the caller chose a local address. OnObserve passes &m_addrLocal in every
      // case, so the pointer alone cannot tell; with m_bLocal false the endpoint manager still
      // gets nullptr.
      m_bLocal = true;
    }
    const CRtInetAddr* peer = &aAddr;
    if (!aAddr.IsResolved()) {
      if (&aAddr != &m_addrPeer) m_addrPeer = aAddr;
      m_networkThread = CRtThreadManager::Instance()->GetCurrentThread();
      RtResult rv = m_resolve.Start(m_addrPeer, this);
      if (rv == RT_ERROR_WOULD_BLOCK) return 0;
      if (rv != RT_OK) return -1;
      RT_LOG_INFO("CRtConnectorUdpT::Connect, resolved ip=" << m_addrPeer.GetIpDisplayName()
                                                            << " this=" << static_cast<const void*>(this));
      peer = &m_addrPeer;
    }
    // A failure returns before a timer is scheduled, so the caller has to report it.
    if (m_pEndpointManager->Connect(*peer, m_bLocal ? &m_addrLocal : nullptr, m_pTransport) != RT_OK) return -1;
    m_networkThread = CRtThreadManager::Instance()->GetCurrentThread();
    RtResult rv = m_networkThread->GetTimerQueue()->ScheduleTimer(this, nullptr, CRtTimeValue::s_tvZero, 1);
    RT_ASSERTE(RT_SUCCEEDED(rv));
    return 0;
  }

  int CancelConnect() override {
    // The timer goes first, so OnTimeout cannot report success with the pointer cleared below.
    if (m_networkThread && m_networkThread->GetTimerQueue()) m_networkThread->GetTimerQueue()->CancelTimer(this);
    m_pTransport = nullptr;  // it belongs to its endpoint
    m_resolve.Cancel(this);
    return 0;
  }

  void OnTimeout(const CRtTimeValue&, void*) override {
    TrptType* transport = m_pTransport;
    // Cleared before the owner is called, because the owner may cancel or connect again from
    // inside the callback.
    m_pTransport = nullptr;
    m_pUpper->OnConnectIndication(RT_OK, transport, this);
  }

  void OnObserve(const char* aTopic, void* aData) override {
    // The thread was recorded before waiting, so this check holds for a connect that waited.
    RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread->GetThreadId()));
    RT_ASSERTE(!strcmp(aTopic, "DnsManager"));
    RtResult result = aData ? *static_cast<RtResult*>(aData) : RT_ERROR_FAILURE;
    m_resolve.Finished();
    // A repeated Connect that succeeds leaves the report to OnTimeout. A failed lookup and a
    // failed repeat both end below, with one report and no transport.
    if (result == RT_OK && Connect(m_addrPeer, &m_addrLocal) != -1) return;
    CancelConnect();
    m_pUpper->OnConnectIndication(RT_ERROR_NETWORK_DNS_FAILURE, nullptr, this);
  }

 private:
  CRtThread* m_networkThread = nullptr;
  UpperType* m_pUpper;
  TrptType* m_pTransport = nullptr;
  CRtInetAddr m_addrPeer;
  CRtInetAddr m_addrLocal;
  bool m_bLocal = false;
  CRtDnsResolveStep m_resolve;
  CRtUdpEndpointManager* m_pEndpointManager;
};
