/*
 * Writes and reads the place and size of a picture, with both directions in the same field order.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImagePosition.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

int CTBPduAnnotationImagePosition::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_byValue << m_nValue1 << m_nValue2 << m_sValue3 << m_nValue4 << m_nLeft << m_nTop << m_nWidth
           << m_nHeight;
  // The length always travels; the bytes only when a reader would take them.
  const auto length = static_cast<uint32_t>(m_strName.size());
  aArchive << length;
  if (length >= 1 && length <= kMaxNameBytes) {
    aArchive.Write(m_strName.data(), length);
  }
  return 1;
}

// Returns 1 whatever the name does. An empty, overlong or incomplete name leaves m_strName as it
// was. A name of 600 bytes is sent as the length 600 with no bytes after it, and the reader takes
// none either, so both stay in step.
int CTBPduAnnotationImagePosition::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_byValue >> m_nValue1 >> m_nValue2 >> m_sValue3 >> m_nValue4 >> m_nLeft >> m_nTop >> m_nWidth >>
      m_nHeight;
  uint32_t length = 0;
  aArchive >> length;
  if (length >= 1 && length <= kMaxNameBytes) {
    std::string bytes;
    if (CTBPduField::ReadBody(aArchive, length, bytes)) {
      m_strName.assign(bytes.c_str());
    }
  }
  return 1;
}
