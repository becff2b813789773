/*
 * Moves the mixing map to and from an archive after the base part, as one block whose bytes are
 * not examined.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBVideoMixingMapInfoPdu.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

int CTBVideoMixingMapInfoPdu::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  CTBPduField::WriteText16(aArchive, m_map);
  return 1;
}

int CTBVideoMixingMapInfoPdu::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  CTBPduField::ReadText16(aArchive, m_map);
  return 1;
}
