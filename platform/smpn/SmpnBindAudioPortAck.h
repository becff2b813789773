#pragma once

#include "platform/smpn/SmpnBindAudioPort.h"

// Session PDU 12: the server's acknowledgement of a bound data transport; the layout of CSmpnBindAudioPort.
class CSmpnBindAudioPortAck : public CSmpnBindAudioPort {
 public:
  static constexpr unsigned char kType = 12;
  CSmpnBindAudioPortAck() : CSmpnBindAudioPort(kType) {}
};
