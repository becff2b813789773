#include "platform/network/RtHttpServerWaitTimer.h"

#include "platform/network/RtMonotonicClock.h"

void CRtHttpServerWaitTimer::Watch(Wait aWait) {
  if (aWait == m_wait) return;
  m_wait = aWait;
  StartBound();
}

void CRtHttpServerWaitTimer::SetSeconds(Wait aWait, uint16_t aSeconds) {
  if (aWait == Wait::Nothing) return;
  m_seconds[static_cast<size_t>(aWait)] = aSeconds;
  if (aWait == m_wait) StartBound();
}

void CRtHttpServerWaitTimer::Stop() {
  m_wait = Wait::Nothing;
  m_deadline.reset();
  m_armedAt.reset();
  m_timer.Cancel();
}

// A kept connection changes its wait several times a request; the timer queue is touched only
// when the new deadline comes before the one the timer is armed for. A timer that fires early
// arms itself again for what is left.
void CRtHttpServerWaitTimer::StartBound() {
  uint16_t seconds = GetSeconds(m_wait);
  if (seconds == 0) {
    m_deadline.reset();
    return;
  }
  m_deadline = CRtMonotonicClock::Now() + CRtTimeValue(static_cast<int64_t>(seconds));
  if (!m_armedAt || *m_deadline < *m_armedAt) ArmFor(*m_deadline);
}

void CRtHttpServerWaitTimer::ArmFor(const CRtTimeValue& aDeadline) {
  CRtTimeValue now = CRtMonotonicClock::Now();
  CRtTimeValue interval = now < aDeadline ? aDeadline - now : CRtTimeValue();
  m_armedAt = aDeadline;
  m_timer.Schedule(this, interval, 1);
}

void CRtHttpServerWaitTimer::OnTimer(CRtTimerWrapper*) {
  m_armedAt.reset();
  if (!m_deadline) return;
  if (CRtMonotonicClock::Now() < *m_deadline) {
    ArmFor(*m_deadline);
    return;
  }
  Wait expired = m_wait;
  m_wait = Wait::Nothing;
  m_deadline.reset();
  m_expired(expired);
}
