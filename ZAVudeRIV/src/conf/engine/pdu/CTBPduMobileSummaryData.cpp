/*
 * Carries picture bytes and their descriptive fields to and from an archive. The stored length and
 * the bytes are separate members: SetData takes its byte count from the length set before it,
 * writing goes by the bytes held, and reading fills both again.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMobileSummaryData.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

CTBPduMobileSummaryData::CTBPduMobileSummaryData(int8_t aPictureKind, uint32_t aDocId, uint32_t aIndex, int8_t aValue)
    : CTBPduBase(kVersion, kType), m_nPictureKind(aPictureKind), m_dwDocId(aDocId), m_dwIndex(aIndex), m_nValue(aValue) {}

void CTBPduMobileSummaryData::SetData(const void* aData) {
  // The length is tested as signed, so 0 and values from 0x80000000 up clear the data instead of
  // starting a huge copy.
  if (!aData || static_cast<int32_t>(m_dwDataLength) <= 0) {
    m_data.clear();
    return;
  }
  m_data.assign(static_cast<const char*>(aData), m_dwDataLength);
}

int CTBPduMobileSummaryData::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_nPictureKind << m_dwDocId << m_dwIndex << m_nValue << m_nFlag;
  for (uint32_t value : m_dwValues) aArchive << value;
  // The length written is the length of the bytes held, so the two never disagree.
  CTBPduField::WriteText32(aArchive, m_data);
  return 1;
}

int CTBPduMobileSummaryData::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_nPictureKind >> m_dwDocId >> m_dwIndex >> m_nValue >> m_nFlag;
  for (uint32_t& value : m_dwValues) aArchive >> value;
  aArchive >> m_dwDataLength;
  m_data.clear();
  // A failed read of the body sets the length to 0, so GetDataLength does not go on reporting the
  // announced size.
  if (static_cast<int32_t>(m_dwDataLength) > 0 && !CTBPduField::ReadBody(aArchive, m_dwDataLength, m_data)) {
    m_dwDataLength = 0;
  }
  return 1;
}
