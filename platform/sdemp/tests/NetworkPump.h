#pragma once
// Lets the network thread work until a condition holds, for tests that run peers over real
// sockets on the default network thread.

#include <chrono>
#include <functional>

#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtRudpFlowControl.h"
#include "platform/network/RtThread.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/network/tests/VirtualClock.h"

// The condition is checked on the network thread, after aEachRound ran on the caller's. With a
// virtual clock time goes on in reliable-UDP ticks; without one (a relay with real delays in the
// way) the real clock runs, with a bound. Each tick the condition is polled for a few
// milliseconds of real time before the virtual clock moves on: the sockets deliver in real time,
// and on a loaded machine the protocol's timers would otherwise fire before the peer's packets
// have arrived.
inline bool PumpNetwork(CRtThread* aNetwork, VirtualClock* aClock, const std::function<bool()>& aCondition,
                        int aRounds = 3000, const std::function<void()>& aEachRound = {}) {
  constexpr auto kRealTimePerTick = std::chrono::milliseconds(3);
  auto check = [&] {
    if (aEachRound) aEachRound();
    bool done = false;
    RunOn(aNetwork, [&] { done = aCondition(); });
    return done;
  };
  if (!aClock) return WaitUntil(check, std::chrono::seconds(60));
  for (int round = 0; round < aRounds; ++round) {
    const auto tickEnds = std::chrono::steady_clock::now() + kRealTimePerTick;
    do {
      if (check()) return true;
    } while (std::chrono::steady_clock::now() < tickEnds);
    aClock->Advance(CRtTimeValue(0, 30000));
    RunOn(aNetwork, [] {});
  }
  return false;
}

// Closed reliable-UDP connections go on the flow control's ticks: waits until none is left.
inline void PumpUntilReliableUdpClosed(CRtThread* aNetwork, VirtualClock* aClock) {
  CRtMemoryPoolT<RtRudpPacket>* pool = nullptr;
  CRtRudpFlowControl* flowControl = nullptr;
  CRtNetworkThreadManager::Instance()->GetRudpResources(aNetwork->GetThreadId(), pool, flowControl);
  PumpNetwork(aNetwork, aClock, [&] { return !flowControl || flowControl->GetConnCount() == 0; });
}
