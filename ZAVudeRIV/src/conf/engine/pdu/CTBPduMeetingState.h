/*
 * Holds a one-byte state and a 64-bit timestamp behind plain accessors, and hands its version and
 * type to the base, whose part both serializers handle first.
 */
#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// The conference state and when it was set ("/MeetingMgr/MtgState").
class CTBPduMeetingState : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 10;

  CTBPduMeetingState() : CTBPduBase(kVersion, kType) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint8_t GetState() const { return m_byState; }
  // Leaves the timestamp as it was, so a caller that records a change sets both.
  void SetState(uint8_t aState) { m_byState = aState; }
  uint64_t GetTimestamp() const { return m_qwTimestamp; }
  void SetTimestamp(uint64_t aTimestamp) { m_qwTimestamp = aTimestamp; }

 private:
  uint8_t m_byState = 0;
  uint64_t m_qwTimestamp = 0;
};
