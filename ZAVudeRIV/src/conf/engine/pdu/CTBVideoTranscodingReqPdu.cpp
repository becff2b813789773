/*
 * Writes and reads the base part, then the level as one 16-bit number, with no range applied to it
 * here.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBVideoTranscodingReqPdu.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

int CTBVideoTranscodingReqPdu::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_wLevel;
  return 1;
}

int CTBVideoTranscodingReqPdu::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_wLevel;
  return 1;
}
