/*
 * Writes and reads the record of a picture with its bytes. Both directions keep one field order:
 * the base, the fixed fields, two names, then the data length and the data. A change on one side
 * needs the same change on the other.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBPduAnnotationImageAdd.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

namespace {

// A text up to its first zero byte; false when its length is beyond the limit or the data.
bool ReadName(CTBArchive& aArchive, std::string& aText) {
  uint32_t length = 0;
  aArchive >> length;
  // Checked before the body is read, so an announced length cannot make the text grow beyond the
  // limit.
  if (length > CTBPduAnnotationImageAdd::kMaxNameBytes) {
    aText.clear();
    return false;
  }
  std::string bytes;
  const bool read = CTBPduField::ReadBody(aArchive, length, bytes);
  aText.assign(bytes.c_str());
  return read;
}

}  // namespace

void CTBPduAnnotationImageAdd::SetData(const void* aData) {
  m_data.clear();
  if (aData != nullptr && m_nDataLength > 0) {
    m_data.assign(static_cast<const char*>(aData), static_cast<size_t>(m_nDataLength));
  }
}

int CTBPduAnnotationImageAdd::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_byValue << m_nDocId << m_nPageId << m_sOwner << m_nPictureNumber << m_nTime;
  CTBPduField::WriteText32(aArchive, m_strName);
  CTBPduField::WriteText32(aArchive, m_strSecondText);
  // Taken from the stored bytes, not from m_nDataLength, so length and data agree: 4 bytes stored
  // and a length later set to 10 still write 4.
  const int32_t length = m_nDataLength > 0 ? static_cast<int32_t>(m_data.size()) : 0;
  aArchive << length;
  if (length > 0) {
    aArchive.Write(m_data.data(), static_cast<uint32_t>(length));
  }
  return 1;
}

int CTBPduAnnotationImageAdd::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_byValue >> m_nDocId >> m_nPageId >> m_sOwner >> m_nPictureNumber >> m_nTime;
  if (!ReadName(aArchive, m_strName) || !ReadName(aArchive, m_strSecondText)) {
    return 0;
  }
  aArchive >> m_nDataLength;
  m_data.clear();
  // Zero or a negative length means a record without a picture, which is accepted.
  if (m_nDataLength > 0) {
    if (static_cast<uint32_t>(m_nDataLength) > kMaxDataBytes ||
        !CTBPduField::ReadBody(aArchive, static_cast<uint32_t>(m_nDataLength), m_data)) {
      m_nDataLength = 0;
      return 0;
    }
  }
  return 1;
}
