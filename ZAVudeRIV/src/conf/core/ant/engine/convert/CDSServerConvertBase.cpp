/*
 * Writes and reads the part that conversion messages share, following the base PDU's own fields.
 * Command, sender and document id keep one order in both directions, so change them together.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertBase.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

int CDSServerConvertBase::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << usCmd << usUid << uDocId;
  return 1;
}

int CDSServerConvertBase::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> usCmd >> usUid >> uDocId;
  return 1;
}
