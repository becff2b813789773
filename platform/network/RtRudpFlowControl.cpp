/*
 * Holds the connections in a dense array that the tick walks, and a map from address pair to array
 * index that finds duplicates. Both must change together, and the array owns one reference to each
 * connection in it. The timer starts with an insertion and is cancelled when the last connection
 * is removed or Release() runs. A connection that closes stays registered until OnTimeout() comes
 * to it or a new one with the same addresses replaces it.
 */
#include "platform/network/RtRudpFlowControl.h"

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtRudpConn.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
const CRtTimeValue kTick(int64_t(0), int64_t(30000));

class CRtRudpFlowControlReleaseEvent : public IRtEvent {
 public:
  explicit CRtRudpFlowControlReleaseEvent(CRtRudpFlowControl* aFlowControl) : m_pFlowControl(aFlowControl) {}
  RtResult OnEventFire() override {
    m_pFlowControl->Release();
    return RT_OK;
  }

 private:
  CRtRudpFlowControl* m_pFlowControl;
};
}  // namespace

CRtRudpFlowControl::CRtRudpFlowControl(CRtThread* aThread) : m_pThreadNetwork(aThread) {
  RT_LOG_DEBUG("CRtRudpFlowControl" << " this=" << static_cast<void*>(this));
  m_addressMap.reserve(kInitialCapacity);
  m_connArray.reserve(kInitialCapacity);
}

CRtRudpFlowControl::~CRtRudpFlowControl() {
  RT_LOG_DEBUG("~CRtRudpFlowControl" << " this=" << static_cast<void*>(this));
  IRtEventQueue* queue = m_pThreadNetwork ? m_pThreadNetwork->GetEventQueue() : nullptr;
  // The event carries a bare pointer to this object, so the destructor may go on only after the
  // event has run.
  if (queue) queue->SendEvent(new CRtRudpFlowControlReleaseEvent(this));
}

void CRtRudpFlowControl::CheckThread() const {
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_pThreadNetwork->GetThreadId()));
}

RtResult CRtRudpFlowControl::InsertConn(CRtRudpConn* aConn) {
  CheckThread();
  const CRtPairInetAddr key(aConn->GetPeerAddr(), aConn->GetLocalAddr());
  auto found = m_addressMap.find(key);
  if (found == m_addressMap.end()) {
    m_addressMap.emplace(key, m_connArray.size());
    m_connArray.push_back(aConn);
  } else {
    CRtRudpConn*& slot = m_connArray[found->second];
    CRtRudpConn* old = slot;
    // The new connection takes the slot before the old one is disconnected, so array and map
    // already agree during that call. The old one's reference is dropped only afterwards, which
    // keeps it alive until then.
    slot = aConn;
    if (!old->IsClosed()) {
      RT_LOG_WARN("CRtRudpFlowControl::InsertConn, duplicated connection! conn1="
                  << static_cast<void*>(old) << " state=" << old->GetStatus() << " conn2=" << static_cast<void*>(aConn));
      old->OnDisconnect(RT_ERROR_NETWORK_CONNECTION_LOST, nullptr);
    }
    old->ReleaseReference();
  }
  aConn->AddReference();
  // Without a timer queue the flag stays false, so a later insertion tries again.
  if (!m_timerRunning && m_pThreadNetwork->GetTimerQueue()) {
    m_pThreadNetwork->GetTimerQueue()->ScheduleTimer(this, nullptr, kTick, 0);
    m_timerRunning = true;
  }
  return RT_OK;
}

void CRtRudpFlowControl::RemoveConn(CRtRudpConn* aConn) {
  CheckThread();
  auto found = m_addressMap.find(CRtPairInetAddr(aConn->GetPeerAddr(), aConn->GetLocalAddr()));
  if (found == m_addressMap.end()) return;
  const size_t index = found->second;
  m_addressMap.erase(found);
  CRtRudpConn* removed = m_connArray[index];
  // The last connection fills the gap: with A, B, C in slots 0 to 2, removing A moves C to slot 0
  // and sets its map entry to 0. The keys are rebuilt from the addresses, which must not change
  // while a connection is registered.
  if (index + 1 != m_connArray.size()) {
    CRtRudpConn* last = m_connArray.back();
    m_connArray[index] = last;
    m_addressMap[CRtPairInetAddr(last->GetPeerAddr(), last->GetLocalAddr())] = index;
  }
  m_connArray.pop_back();
  removed->ReleaseReference();
  if (m_connArray.empty() && m_timerRunning) {
    m_pThreadNetwork->GetTimerQueue()->CancelTimer(this);
    m_timerRunning = false;
  }
}

void CRtRudpFlowControl::OnTimeout(const CRtTimeValue&, void*) {
  const int64_t now = CRtRudpConn::NowUs();
  // The number of steps is fixed on entry, so insertions during the tick cannot prolong it. With
  // five open connections and m_cursor at 2, the order is 2, 3, 4, 0, 1.
  const size_t steps = m_connArray.size();
  if (m_cursor >= steps) m_cursor = 0;
  for (size_t step = 0; step < steps && !m_connArray.empty(); ++step) {
    CRtRudpConn* conn = m_connArray[m_cursor];
    if (conn->IsClosed()) {
      RemoveConn(conn);  // the former last connection now fills this slot
    } else {
      // A connection may close itself during its cycle; the next tick removes it.
      CRtAutoPtr<CRtRudpConn> hold(conn);
      conn->RunSendCycle(now);
      ++m_cursor;
    }
    if (m_cursor >= m_connArray.size()) m_cursor = 0;
  }
}

void CRtRudpFlowControl::Release() {
  RT_LOG_DEBUG("CRtRudpFlowControl::Release, m_connArraySize=" << m_connArray.size()
                                                               << " this=" << static_cast<void*>(this));
  // ReleaseResources() must not insert or remove connections, as that would invalidate this loop.
  for (CRtRudpConn* conn : m_connArray) {
    conn->ReleaseResources();
    conn->ReleaseReference();
  }
  m_connArray.clear();
  m_addressMap.clear();
  if (m_timerRunning && m_pThreadNetwork->GetTimerQueue()) m_pThreadNetwork->GetTimerQueue()->CancelTimer(this);
  m_timerRunning = false;
}
