#pragma once

#include "platform/serverpdu/AIOPduBase.h"

// Reads a received server PDU of any type.
class CAIOServerPduDecoder {
 public:
  // 0 and a PDU holding one reference for the caller; 1236 for an unknown type, or the decode
  // failure (10001), with pdu left null.
  static RtResult DecodePdu(CRtMessageBlock& block, CAIOPduBase*& pdu);

  static constexpr RtResult kUnknownPduType = 1236;
};
