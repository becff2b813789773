/*
 * Moves one attendance record to and from an archive. The fields follow the 3-byte base header
 * unpadded, 2 + 8 + 1 + 4 + 4 = 19 bytes, and both methods must keep the same order.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduAttendance.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

CTBPduAttendance::CTBPduAttendance(uint16_t aUid, uint64_t aUserId, int8_t aKind, uint32_t aSequence, uint32_t aValue)
    : CTBPduBase(kVersion, kType),
      m_wUid(aUid),
      m_qwUserId(aUserId),
      m_nKind(aKind),
      m_dwSequence(aSequence),
      m_dwValue(aValue) {}

int CTBPduAttendance::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_wUid << m_qwUserId << m_nKind << m_dwSequence << m_dwValue;
  return 1;
}

int CTBPduAttendance::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  // Fields wholly past the end of the archive keep their earlier values, and the result is still
  // 1.
  aArchive >> m_wUid >> m_qwUserId >> m_nKind >> m_dwSequence >> m_dwValue;
  return 1;
}
