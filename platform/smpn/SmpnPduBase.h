#pragma once

#include <cstdint>

#include "platform/serverpdu/PduBase.h"
#include "platform/serverpdu/PduFields.h"
#include "platform/smpn/SmpnPayload.h"

// A session PDU: the type byte, then the fields each class lists once in Fields. One PDU is one
// message of the reliable transport, which frames it.
class CSmpnPduBase : public CPduBaseEx<unsigned char> {
 public:
  explicit CSmpnPduBase(unsigned char type) : CPduBaseEx<unsigned char>(type) {}

  RtResult Encode(CRtMessageBlock& block) override;
  RtResult Decode(CRtMessageBlock& block) override;
  uint32_t GetLength() override;

  // Reads one received message into a new PDU holding one reference for the caller: 0, or
  // 10001 (unknown type, message too short) or 10006 (a count out of range), with pdu null.
  static RtResult DecodePdu(CRtMessageBlock& block, CSmpnPduBase*& pdu);

 protected:
  virtual void Fields(CPduFields&) {}
  // The session-data PDUs carry a payload after their fields: linked behind the encoded header
  // (not copied, so the PDU must outlive the send) and split off the received message.
  virtual CSmpnPayload* Payload() { return nullptr; }
};
