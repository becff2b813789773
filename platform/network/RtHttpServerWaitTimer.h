#pragma once
// How long a server connection waits for its client: a request head must end within one bound
// of its start (a new connection's first head, of the connection's start), its body within
// another of the moment the client may send it, and a kept connection may lie idle between
// requests no longer than a third. All are settings of the channel.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/network/RtTimerWrapper.h"

class CRtHttpServerWaitTimer : public CRtTimerWrapperSink {
 public:
  enum class Wait { Nothing, Head, Body, Idle };
  static constexpr uint16_t kDefaultHeadSeconds = 60;
  static constexpr uint16_t kDefaultBodySeconds = 60;
  static constexpr uint16_t kDefaultIdleSeconds = 75;

  // aExpired hears which wait went past its bound.
  explicit CRtHttpServerWaitTimer(std::function<void(Wait)> aExpired) : m_expired(std::move(aExpired)) {}

  // Starts the bound of a new wait; the same wait as before keeps the start it had.
  void Watch(Wait aWait);
  // Seconds of the bound, 0 for none; a change applies from now to the wait under way.
  void SetSeconds(Wait aWait, uint16_t aSeconds);
  uint16_t GetSeconds(Wait aWait) const { return m_seconds[static_cast<size_t>(aWait)]; }
  // Waits for nothing more and lets the timer go.
  void Stop();

  void OnTimer(CRtTimerWrapper* aId) override;

 private:
  void StartBound();
  void ArmFor(const CRtTimeValue& aDeadline);

  std::function<void(Wait)> m_expired;
  CRtTimerWrapper m_timer;
  Wait m_wait = Wait::Nothing;
  // When the wait under way ends, if it has a bound, and when the timer is armed to fire.
  std::optional<CRtTimeValue> m_deadline;
  std::optional<CRtTimeValue> m_armedAt;
  // By wait, in the order of Wait; waiting for nothing has no bound.
  std::array<uint16_t, 4> m_seconds{0, kDefaultHeadSeconds, kDefaultBodySeconds, kDefaultIdleSeconds};
};
