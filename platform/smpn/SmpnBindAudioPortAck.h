#pragma once

#include "platform/smpn/SmpnBindAudioPort.h"

// Session PDU 12: the server's acknowledgement of a bound data transport: the session and the user
// of CSmpnBindAudioPort, without a key.
class CSmpnBindAudioPortAck : public CSmpnBindAudioPort {
 public:
  static constexpr unsigned char kType = 12;
  CSmpnBindAudioPortAck() : CSmpnBindAudioPort(kType) {}

 protected:
  void Fields(CPduFields& fields) override { BoundFields(fields); }
};
