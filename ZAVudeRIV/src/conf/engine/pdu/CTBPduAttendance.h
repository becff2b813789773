/*
 * Holds one record with no setters: its values come from the longer constructor when sending or
 * from SerializeFromArchive when receiving, and the getters hand them out.
 */
#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// One answer to a roll call (under "/MeetingMgr/CallRoll").
class CTBPduAttendance : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 13;

  // A starting point for reading: the version and type set here are replaced by those in the
  // archive.
  CTBPduAttendance() : CTBPduBase(kVersion, kType) {}
  CTBPduAttendance(uint16_t aUid, uint64_t aUserId, int8_t aKind, uint32_t aSequence, uint32_t aValue);

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint16_t GetUid() const { return m_wUid; }
  uint64_t GetUserId() const { return m_qwUserId; }
  int8_t GetKind() const { return m_nKind; }
  uint32_t GetSequence() const { return m_dwSequence; }
  uint32_t GetValue() const { return m_dwValue; }

 private:
  uint16_t m_wUid = 0;
  uint64_t m_qwUserId = 0;
  int8_t m_nKind = 0;
  uint32_t m_dwSequence = 0;
  uint32_t m_dwValue = 0;
};
