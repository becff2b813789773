/*
 * Measures one wait per batch, from its first packet until it is taken.
 */
#include "platform/sdemp/CSdempBatchWait.h"

#include <algorithm>

#include "platform/network/RtMonotonicClock.h"

void CSdempBatchWait::Queued() {
  if (m_waiting) return;
  m_waiting = true;
  m_since = CRtMonotonicClock::Now().GetTotalInUsec();
}

// With packets queued at 1000 and 1400 µs and taken at 3000, one batch of 2000 µs is counted.
void CSdempBatchWait::Taken() {
  if (!m_waiting) return;
  m_waiting = false;
  m_totalMicros += static_cast<uint64_t>(std::max<int64_t>(0, CRtMonotonicClock::Now().GetTotalInUsec() - m_since));
  ++m_batches;
}

uint32_t CSdempBatchWait::MeanMicros() const {
  if (m_batches == 0) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(m_totalMicros / m_batches, UINT32_MAX));
}
