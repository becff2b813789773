/*
 * Adds a result and its parameter after the shared conversion head. Writing and reading use the
 * same order, so a new field must go into both.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertBaseAck.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

int CDSServerConvertBaseAck::SerializeToArchive(CTBArchive& aArchive) {
  CDSServerConvertBase::SerializeToArchive(aArchive);
  aArchive << usResult << usParam;
  return 1;
}

int CDSServerConvertBaseAck::SerializeFromArchive(CTBArchive& aArchive) {
  CDSServerConvertBase::SerializeFromArchive(aArchive);
  aArchive >> usResult >> usParam;
  return 1;
}
