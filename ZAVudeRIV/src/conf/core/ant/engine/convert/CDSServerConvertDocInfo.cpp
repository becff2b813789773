/*
 * Writes and reads a document's description: the numbers, a title preceded by its 16-bit length,
 * then a digest of fixed width that needs no length.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/convert/CDSServerConvertDocInfo.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

int CDSServerConvertDocInfo::SerializeToArchive(CTBArchive& aArchive) {
  CDSServerConvertBase::SerializeToArchive(aArchive);
  // The limit counts bytes: a 300-byte title goes out as its first 256, which the reader's own
  // check still accepts.
  const auto titleLength = static_cast<uint16_t>(std::min<size_t>(title.size(), kMaxTitleBytes));
  aArchive << uPpt2Picture << uFileSize << uChunkSize << usChunkCount << titleLength;
  aArchive.Write(title.data(), titleLength);
  CTBPduField::WriteFixed(aArchive, digest, kDigestChars);
  return 1;
}

int CDSServerConvertDocInfo::SerializeFromArchive(CTBArchive& aArchive) {
  CDSServerConvertBase::SerializeFromArchive(aArchive);
  uint16_t titleLength = 0;
  aArchive >> uPpt2Picture >> uFileSize >> uChunkSize >> usChunkCount >> titleLength;
  if (titleLength > kMaxTitleBytes || !CTBPduField::ReadBody(aArchive, titleLength, title)) {
    title.clear();
    return 0;
  }
  // Read into a local, so a failure here leaves the previous digest in place although the other
  // fields are already replaced.
  std::string field;
  if (!CTBPduField::ReadBody(aArchive, kDigestChars, field)) return 0;
  digest = field;
  return 1;
}
