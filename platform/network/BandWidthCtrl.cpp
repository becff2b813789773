/*
 * Grants bytes from two counters that restart on tick boundaries. The sender calls Tick, asks
 * GetSendableBytes, sends, and reports the real amount through AddSentBytes; asking alone reserves
 * nothing.
 */
#include "platform/network/BandWidthCtrl.h"

#include <algorithm>

#include "platform/network/RtLog.h"
#include "platform/network/RtUtilities.h"

namespace {
constexpr uint32_t kLeastLimit = 1024;
constexpr uint32_t kMostLimit = 134217728;

// A sender that reports more than it was granted must not turn the rest into "unlimited".
uint32_t Remaining(uint32_t quota, uint32_t used) { return used >= quota ? 0 : quota - used; }
}  // namespace

CBandWidthCtrl::CBandWidthCtrl() {
  RT_LOG_DEBUG("CBandWidthCtrl, upload_speed_limit=" << m_uploadLimit << ", divisor = " << m_divisor
                                                     << " this=" << static_cast<const void*>(this));
}

void CBandWidthCtrl::SetUploadSpeedLimit(uint32_t aBytesPerSecond) {
  m_uploadLimit = std::clamp(aBytesPerSecond, kLeastLimit, kMostLimit);
}

uint32_t CBandWidthCtrl::GetSendableBytes(uint32_t aRequest) const {
  // With a limit of 1024 in force the slot quota is 102, so after 100 bytes in this slot a request
  // for 500 gets 2.
  return std::min({aRequest, m_mostPerSend, Remaining(m_limitInForce, m_sentInSecond),
                   Remaining(m_slotQuota, m_sentInSlot)});
}

void CBandWidthCtrl::AddSentBytes(uint32_t aSent) {
  m_sentInSlot += aSent;
  m_sentInSecond += aSent;
}

uint32_t CBandWidthCtrl::Tick() { return TickAt(static_cast<uint32_t>(RtGetTickCount())); }

uint32_t CBandWidthCtrl::TickAt(uint32_t aNow) {
  uint32_t slotLength = 1000 / m_divisor;
  // Slots are counted from tick zero: going from 199 to 200 opens a new one after 1 ms.
  if (aNow / slotLength == m_slotStart / slotLength) return aNow;
  m_slotStart = aNow;
  m_sentInSlot = 0;
  // Testing this only after a slot change misses no second, because 1000 is a multiple of the slot
  // length of 100.
  if (aNow / 1000 == m_secondStart / 1000) return aNow;
  m_secondStart = aNow;
  m_sentInSecond = 0;
  if (m_uploadLimit != m_limitInForce) {
    m_limitInForce = m_uploadLimit;
    m_slotQuota = m_uploadLimit / m_divisor;
  }
  return aNow;
}
