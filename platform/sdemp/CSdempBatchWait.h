#pragma once
// How long media waits for one of the timers that move it on: the conference timer that sends a
// peer's audio queue, or the application's call that collects the notifications. Packets wait in
// batches; the oldest of a batch waited longest, and a steady playout holds every packet of the
// batch that long, so that wait, averaged over the batches, is the timer's share of the delay.
// Times from the monotonic clock that timers run on.

#include <cstdint>

class CSdempBatchWait {
 public:
  // A packet joined the batch; the first one starts the wait.
  void Queued();
  // The batch went on: its wait is counted.
  void Taken();
  // The batch is gone without going on (dropped): nothing is counted.
  void Dropped() { m_waiting = false; }
  // The mean wait of the batches taken so far, in µs; 0 before the first.
  uint32_t MeanMicros() const;
  uint64_t Batches() const { return m_batches; }

 private:
  bool m_waiting = false;
  int64_t m_since = 0;
  uint64_t m_totalMicros = 0;
  uint64_t m_batches = 0;
};
