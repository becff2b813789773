#pragma once

#include <cstdint>

// Paces a sender: per second no more than the limit, per 100 ms slot a tenth of it, per send
// at most 1 MiB. A new limit takes effect when the next second starts. One thread uses it.
class CBandWidthCtrl {
 public:
  CBandWidthCtrl();

  // Clamped to 1024..134217728 bytes per second.
  void SetUploadSpeedLimit(uint32_t aBytesPerSecond);
  uint32_t GetUploadSpeedLimit() const { return m_uploadLimit; }
  uint32_t GetSendableBytes(uint32_t aRequest) const;
  void AddSentBytes(uint32_t aSent);
  // Opens a new slot and second when the millisecond tick has moved on; returns the tick.
  uint32_t Tick();
  uint32_t TickAt(uint32_t aNow);

 private:
  uint32_t m_uploadLimit = 134217728;
  uint32_t m_slotStart = 0;
  uint32_t m_secondStart = 0;
  uint32_t m_limitInForce = 134217728;
  uint32_t m_slotQuota = 13421772;
  uint32_t m_sentInSlot = 0;
  uint32_t m_sentInSecond = 0;
  uint32_t m_mostPerSend = 1048576;
  uint32_t m_divisor = 10;
};
