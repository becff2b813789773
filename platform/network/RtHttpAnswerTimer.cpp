/*
 * Restarts its timer for each awaited answer, cancelling the earlier run first, and clears the
 * awaiting flag before the expiry callback, so a Start made inside it stands.
 */
#include "platform/network/RtHttpAnswerTimer.h"

void CRtHttpAnswerTimer::Start() {
  m_bAwaiting = true;
  m_timer.Cancel();
  if (m_seconds > 0) m_timer.Schedule(this, CRtTimeValue(static_cast<int64_t>(m_seconds)), 1);
}

void CRtHttpAnswerTimer::Stop() {
  m_bAwaiting = false;
  m_timer.Cancel();
}

void CRtHttpAnswerTimer::SetSeconds(uint16_t aSeconds) {
  m_seconds = aSeconds;
  if (m_bAwaiting) Start();
}

void CRtHttpAnswerTimer::OnTimer(CRtTimerWrapper*) {
  m_bAwaiting = false;
  m_expired();
}
