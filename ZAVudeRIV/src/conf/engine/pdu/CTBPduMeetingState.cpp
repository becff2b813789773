/*
 * Writes and reads the meeting state PDU: the base part first, then the one-byte state and the
 * 64-bit timestamp, in the same order both ways.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMeetingState.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

int CTBPduMeetingState::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_byState << m_qwTimestamp;
  return 1;
}

int CTBPduMeetingState::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_byState >> m_qwTimestamp;
  return 1;
}
