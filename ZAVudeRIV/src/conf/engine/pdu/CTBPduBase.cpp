/*
 * Passes the version byte and then the 16-bit type through the archive, three bytes in either
 * direction.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

int CTBPduBase::SerializeToArchive(CTBArchive& aArchive) {
  aArchive << m_byVersion << m_wPduType;
  return 1;
}

int CTBPduBase::SerializeFromArchive(CTBArchive& aArchive) {
  aArchive >> m_byVersion >> m_wPduType;
  return 1;
}
