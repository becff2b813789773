/*
 * Races a list of connectors and turns their separate results into one call on the caller's sink.
 * AddConnection fills the list, then StartDetectionConnect stores the sink and resets the failure
 * count before it starts one item or the whole list; in mode 1 the timer starts the rest. Each
 * item receives its own connector's result: a success takes the sink and cancels the other items,
 * while a failure raises the owner's count until it reaches the number of targets.
 */
#include "platform/network/RtDetectionConnector.h"

#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtLog.h"

CRtDetectionConnector::CConnectorItem::CConnectorItem(CRtDetectionConnector* aOwner, IRtConnector* aConnector,
                                                      const CRtInetAddr& aAddr)
    : m_pConnector(aConnector), m_addrPeer(aAddr), m_pOwner(aOwner) {}

void CRtDetectionConnector::CConnectorItem::Start() {
  CRtDetectionConnector* owner = m_pOwner;
  bool withTimeout = owner->m_timeout != CRtTimeValue::s_tvZero;
  bool withLocal = owner->m_addrLocal.GetIpAddrInNetworkOrder() != 0;
  // Set before the connect call, because the result may arrive inside it and OnTimer must not pick
  // this item again.
  m_bStarted = true;
  RtResult rv = m_pConnector->AsycConnect(this, m_addrPeer, withTimeout ? &owner->m_timeout : nullptr,
                                          withLocal ? &owner->m_addrLocal : nullptr);
  // A connector that cannot start (one whose running attempt was cancelled before) counts as a
  // failed attempt, so that the detection still ends with one result.
  if (rv != RT_OK) OnConnectIndication(rv, nullptr, m_pConnector.Get());
}

void CRtDetectionConnector::CConnectorItem::CancelConnect() {
  m_pTransport = nullptr;
  if (m_pConnector.Get()) m_pConnector->CancelConnect();
  // Clearing the flag lets OnTimer start this item again in a later detection.
  m_bStarted = false;
}

void CRtDetectionConnector::CConnectorItem::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt,
                                                                IRtAcceptorConnectorId* aRequestId) {
  m_nResult = aReason;
  m_pTransport = aTrpt;
  RT_ASSERTE(m_pConnector.Get() == aRequestId);
  if (aReason != RT_OK) {
    m_pOwner->OnConnectFailed(aReason);
    return;
  }
  CRtAutoPtr<CRtDetectionConnector> owner(m_pOwner);  // the sink may let go of the detection
  if (IRtAcceptorConnectorSink* sink = owner->m_pSink) {
    // Cleared before the call, so that a result arriving during or after it finds no sink and
    // cannot report twice.
    owner->m_pSink = nullptr;
    sink->OnConnectIndication(RT_OK, m_pTransport.Get(), owner.Get());
  }
  owner->CancelOtherConnections(this);
}

CRtDetectionConnector::CRtDetectionConnector() {
  RT_LOG_DEBUG("CRtDetectionConnector this=" << static_cast<const void*>(this));
}

CRtDetectionConnector::~CRtDetectionConnector() {
  RT_LOG_DEBUG("~CRtDetectionConnector this=" << static_cast<const void*>(this));
  // Without a sink, nothing that happens during the cancelling can be reported from an object that
  // is being destroyed.
  m_pSink = nullptr;
  CancelConnect();
}

RtResult CRtDetectionConnector::AddConnection(uint32_t aType, const CRtInetAddr& aAddr) {
  IRtConnector* connector = nullptr;
  RtResult rv = CRtConnectionManager::Instance()->CreateConnectionClient(aType, connector, 0);
  if (rv != RT_OK) return rv;
  m_conn_list.emplace_back(new CConnectorItem(this, connector, aAddr));
  connector->ReleaseReference();  // the item holds it
  return RT_OK;
}

RtResult CRtDetectionConnector::AsycConnect(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrPeer,
                                            CRtTimeValue* aTimeout, CRtInetAddr* aAddrLocal) {
  // One peer replaces the address given to AddConnection in each item, so here the race is between
  // connectors to the same target.
  for (auto& item : m_conn_list) item->m_addrPeer = aAddrPeer;
  StartDetectionConnect(aSink, aTimeout, 1, aAddrLocal);
  return RT_OK;
}

void CRtDetectionConnector::StartDetectionConnect(IRtAcceptorConnectorSink* aSink, CRtTimeValue* aTimeout, int aMode,
                                                  CRtInetAddr* aAddrLocal) {
  RT_ASSERTE(!m_conn_list.empty());
  if (aTimeout) m_timeout = *aTimeout;
  if (aAddrLocal) m_addrLocal = *aAddrLocal;
  m_pSink = aSink;
  m_nFailed = 0;
  m_nTotal = static_cast<int>(m_conn_list.size());
  if (m_conn_list.empty()) return;
  CRtAutoPtr<CRtDetectionConnector> self(this);  // an attempt may finish inside its start
  for (auto& item : m_conn_list) {
    item->Start();
    if (aMode == 1) break;
  }
  // With four targets the first starts at once and three ticks start the others after one, two and
  // three seconds.
  if (aMode == 1 && m_nTotal >= 2) m_timer.Schedule(this, CRtTimeValue(1.0), static_cast<uint32_t>(m_nTotal - 1));
}

void CRtDetectionConnector::OnTimer(CRtTimerWrapper*) {
  for (auto& item : m_conn_list) {
    if (item->m_bStarted) continue;
    item->Start();
    return;
  }
}

void CRtDetectionConnector::OnConnectFailed(RtResult aReason) {
  // With three targets the first two failures return here and the third reports, so the sink gets
  // the reason of the last failure.
  if (++m_nFailed < m_nTotal) return;
  CRtAutoPtr<CRtDetectionConnector> self(this);
  IRtAcceptorConnectorSink* sink = m_pSink;
  m_pSink = nullptr;
  CancelConnect();
  if (sink) sink->OnConnectIndication(aReason, nullptr, this);
}

RtResult CRtDetectionConnector::CancelConnect() {
  m_timer.Cancel();
  for (auto& item : m_conn_list) item->CancelConnect();
  return RT_OK;
}

void CRtDetectionConnector::CancelOtherConnections(CConnectorItem* aWinner) {
  m_timer.Cancel();
  for (auto& item : m_conn_list) {
    if (item.Get() != aWinner) item->CancelConnect();
  }
}
