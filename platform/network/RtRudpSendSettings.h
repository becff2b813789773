#pragma once
// How a reliable-UDP connection paces its own sending. None of it shows on the wire: a peer sees
// the same datagrams, only sooner. Classic() keeps every value of the protocol's description:
// everything waits for the 30 ms tick, fixed resend time-outs by round-trip range, no pacing.

#include <cstdint>

struct RtRudpSendSettings {
  // Data and acknowledgements leave once the thread is done with what it is handling, instead of
  // at the next tick; what is sent meanwhile shares datagrams.
  bool sendAtOnce = true;
  // The resend time-out follows the measured round trip and its variation, and a packet is resent
  // as soon as one sent well after it has been acknowledged.
  bool adaptiveResend = true;
  // Sending rate in bits per millisecond, with bursts of at most kBurstDatagrams datagrams, so
  // that a large send does not overrun the queues of the path; 0 sends all at once.
  uint32_t pacingBitsPerMs = 40000;
  static constexpr uint32_t kBurstDatagrams = 32;

  static RtRudpSendSettings Classic() { return {false, false, 0}; }
};
