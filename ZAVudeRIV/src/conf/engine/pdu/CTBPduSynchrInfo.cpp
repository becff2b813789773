/*
 * Writes and reads the followed module and page as one flat run of numbers, in the same order both
 * ways.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSynchrInfo.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

int CTBPduSynchrInfo::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << nValue1 << nModuleType << nDocId << nPageId << byValue1 << byValue2 << byValue3 << nValue5 << nValue2
           << nValue3 << nValue4 << sValue1 << sValue2 << static_cast<uint8_t>(bFlag ? 1 : 0);
  return 1;
}

int CTBPduSynchrInfo::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  // The flag travels as one byte, written as 0 or 1, and any non-zero byte reads as true.
  uint8_t flag = bFlag ? 1 : 0;
  aArchive >> nValue1 >> nModuleType >> nDocId >> nPageId >> byValue1 >> byValue2 >> byValue3 >> nValue5 >> nValue2 >>
      nValue3 >> nValue4 >> sValue1 >> sValue2 >> flag;
  bFlag = flag != 0;
  return 1;
}
