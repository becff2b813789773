#include "platform/network/RtHttpServerWaitTimer.h"

void CRtHttpServerWaitTimer::Watch(Wait aWait) {
  if (aWait == m_wait) return;
  m_wait = aWait;
  Schedule();
}

void CRtHttpServerWaitTimer::SetSeconds(Wait aWait, uint16_t aSeconds) {
  if (aWait == Wait::Nothing) return;
  m_seconds[static_cast<size_t>(aWait)] = aSeconds;
  if (aWait == m_wait) Schedule();
}

void CRtHttpServerWaitTimer::Schedule() {
  m_timer.Cancel();
  uint16_t seconds = GetSeconds(m_wait);
  if (seconds > 0) m_timer.Schedule(this, CRtTimeValue(static_cast<int64_t>(seconds)), 1);
}

void CRtHttpServerWaitTimer::OnTimer(CRtTimerWrapper*) {
  Wait expired = m_wait;
  m_wait = Wait::Nothing;
  m_expired(expired);
}
