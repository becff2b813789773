#pragma once
// How long a server connection waits for its client: a request head must end within one bound
// of its start (a new connection's first head, of the connection's start), and a kept connection
// may lie idle between requests no longer than the other. Both are settings of the channel.

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/network/RtTimerWrapper.h"

class CRtHttpServerWaitTimer : public CRtTimerWrapperSink {
 public:
  enum class Wait { Nothing, Head, Idle };
  static constexpr uint16_t kDefaultHeadSeconds = 60;
  static constexpr uint16_t kDefaultIdleSeconds = 75;

  // aExpired hears which wait went past its bound.
  explicit CRtHttpServerWaitTimer(std::function<void(Wait)> aExpired) : m_expired(std::move(aExpired)) {}

  // Starts the bound of a new wait; the same wait as before keeps the start it had.
  void Watch(Wait aWait);
  // Seconds of the bound, 0 for none; a change applies from now to the wait under way.
  void SetSeconds(Wait aWait, uint16_t aSeconds);
  uint16_t GetSeconds(Wait aWait) const { return aWait == Wait::Head ? m_headSeconds : m_idleSeconds; }

  void OnTimer(CRtTimerWrapper* aId) override;

 private:
  void Schedule();

  std::function<void(Wait)> m_expired;
  CRtTimerWrapper m_timer;
  Wait m_wait = Wait::Nothing;
  uint16_t m_headSeconds = kDefaultHeadSeconds;
  uint16_t m_idleSeconds = kDefaultIdleSeconds;
};
