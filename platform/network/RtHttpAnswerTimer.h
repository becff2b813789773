#pragma once
// How long an HTTP client channel waits for an answer: the answer awaited must be complete within
// the bound from the moment it is awaited (its request written while no other answer was awaited,
// or the answer before it complete). A setting of the channel, a minute unless set.

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/network/RtTimerWrapper.h"

class CRtHttpAnswerTimer : public CRtTimerWrapperSink {
 public:
  static constexpr uint16_t kDefaultSeconds = 60;

  // aExpired hears that the answer awaited is late.
  explicit CRtHttpAnswerTimer(std::function<void()> aExpired) : m_expired(std::move(aExpired)) {}

  // The bound starts now, for the answer awaited from now on.
  void Start();
  // No answer is awaited.
  void Stop();
  // Seconds of the bound, 0 for none; a change applies from now to the answer awaited.
  void SetSeconds(uint16_t aSeconds);
  uint16_t GetSeconds() const { return m_seconds; }

  void OnTimer(CRtTimerWrapper* aId) override;

 private:
  std::function<void()> m_expired;
  CRtTimerWrapper m_timer;
  bool m_bAwaiting = false;
  uint16_t m_seconds = kDefaultSeconds;
};
