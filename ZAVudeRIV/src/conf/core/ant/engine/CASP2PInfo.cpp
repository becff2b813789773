/*
 * Writes and reads peer messages whose tail depends on the sub type. Both directions share one
 * field list, which is handed a lambda that either writes or reads.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CASP2PInfo.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

template <typename Stream>
void CASP2PInfo::StreamSubTypePart(Stream&& aStream) {
  switch (m_bySubType) {
    case 2:
      aStream(m_dwValue3);
      break;
    case kAnnotationRequest:
      aStream(m_byRequestValue);
      break;
    case 4:
      aStream(m_dwValue4);
      aStream(m_nValue5);
      aStream(m_nValue6);
      aStream(m_dwValue7);
      break;
    case 5:
      aStream(m_byValue8);
      aStream(m_wValue9);
      aStream(m_wValue10);
      break;
    // Sub types 1 and 6 are valid but end after the common part.
    default:
      break;
  }
}

int CASP2PInfo::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_bySubType << m_wValue1 << m_nValue2 << m_wSender;
  StreamSubTypePart([&](auto& aField) { aArchive << aField; });
  return 1;
}

int CASP2PInfo::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  // Checked before the body is read, so the fields stay untouched on a mismatch.
  if (m_byVersion != kVersion) {
    return 0;
  }
  aArchive >> m_bySubType >> m_wValue1 >> m_nValue2 >> m_wSender;
  // By now the common fields are already overwritten, even though the read fails.
  if (m_bySubType < 1 || m_bySubType > 6) {
    return 0;
  }
  StreamSubTypePart([&](auto& aField) { aArchive >> aField; });
  return 1;
}
