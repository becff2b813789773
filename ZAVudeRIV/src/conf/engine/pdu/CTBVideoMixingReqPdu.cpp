/*
 * Writes and reads the base part, then the layout and the mode as 16-bit numbers, in that order
 * both ways.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBVideoMixingReqPdu.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

int CTBVideoMixingReqPdu::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_wLayout << m_wMode;
  return 1;
}

int CTBVideoMixingReqPdu::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_wLayout >> m_wMode;
  return 1;
}
