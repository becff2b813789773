/*
 * Carries a document chunk as the shared head, its index, a 32-bit byte count and then the bytes.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertDocData.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

int CDSServerConvertDocData::SerializeToArchive(CTBArchive& aArchive) {
  CDSServerConvertBase::SerializeToArchive(aArchive);
  aArchive << usIndex << static_cast<uint32_t>(data.size());
  if (!data.empty()) aArchive.Write(data.data(), static_cast<uint32_t>(data.size()));
  return 1;
}

int CDSServerConvertDocData::SerializeFromArchive(CTBArchive& aArchive) {
  CDSServerConvertBase::SerializeFromArchive(aArchive);
  uint32_t length = 0;
  aArchive >> usIndex >> length;
  // The length comes from the message, so it is bounded before the body is read: 12288 passes,
  // 12289 is refused with data left empty.
  if (length > kMaxChunkBytes || !CTBPduField::ReadBody(aArchive, length, data)) {
    data.clear();
    return 0;
  }
  return 1;
}
