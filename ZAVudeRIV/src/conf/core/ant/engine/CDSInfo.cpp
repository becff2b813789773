/*
 * Writes and reads a document's description as fixed fields followed by two texts, each with its
 * length in front. Both directions must list the fields in the same order, since nothing in the
 * data names them.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CDSInfo.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

namespace {

// Whether the extent from aNear to aFar is a number readers can hold.
bool ExtentFits(int32_t aNear, int32_t aFar) {
  // Computed in 64 bits: from -2000000000 to 2000000000 is 4000000000, which a 32-bit width cannot
  // hold.
  const int64_t extent = int64_t{aFar} - aNear;
  return extent >= std::numeric_limits<int32_t>::min() && extent <= std::numeric_limits<int32_t>::max();
}

}  // namespace

void CDSInfo::StoreText(std::string& aTarget, int32_t aLength, const char* aText) {
  aTarget.clear();
  if (aText != nullptr && aLength > 0) {
    // Stops at the text's end or at the length, whichever comes first: length 3 keeps "abc" of
    // "abcd".
    aTarget.assign(aText, strnlen(aText, static_cast<size_t>(aLength)));
  }
}

// The length field rules: exactly that many bytes follow, the text padded with zeros.
void CDSInfo::WriteText(CTBArchive& aArchive, int32_t aLength, const std::string& aText) {
  aArchive << aLength;
  if (aLength > 0) {
    // Length 6 with "abc" writes three letters and three zeros; length 2 writes only "ab".
    std::string field(static_cast<size_t>(aLength), '\0');
    field.replace(0, std::min(aText.size(), field.size()), aText, 0, std::min(aText.size(), field.size()));
    aArchive.Write(field.data(), static_cast<uint32_t>(aLength));
  }
}

bool CDSInfo::ReadText(CTBArchive& aArchive, int32_t& aLength, std::string& aText) {
  aArchive >> aLength;
  aText.clear();
  // WriteText adds no bytes for such a length, so none are read.
  if (aLength <= 0) {
    return true;
  }
  std::string bytes;
  // The limit is tested before reading, so a false length cannot ask for a huge buffer.
  if (static_cast<uint32_t>(aLength) > kMaxTextBytes ||
      !CTBPduField::ReadBody(aArchive, static_cast<uint32_t>(aLength), bytes)) {
    aLength = 0;
    return false;
  }
  // Drops the zero padding, while aLength keeps the padded count, so writing again yields the same
  // field.
  aText.assign(bytes.c_str());
  return true;
}

int CDSInfo::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_nDocId << m_nPageCount << m_nCurPage << m_nValue1 << m_byByte1 << m_area.left << m_area.top
           << m_area.right << m_area.bottom << m_nValue2 << m_sValue3 << m_byByte2;
  WriteText(aArchive, m_nNameLength, m_strName);
  WriteText(aArchive, m_nFileNameLength, m_strFileName);
  return 1;
}

// On a result of 0, the members read up to then keep their new values.
int CDSInfo::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  if (m_byVersion != kVersion) {
    return 0;
  }
  aArchive >> m_nDocId >> m_nPageCount >> m_nCurPage >> m_nValue1 >> m_byByte1 >> m_area.left >> m_area.top >>
      m_area.right >> m_area.bottom >> m_nValue2 >> m_sValue3 >> m_byByte2;
  // Readers take the page's size from the area.
  if (!ExtentFits(m_area.left, m_area.right) || !ExtentFits(m_area.top, m_area.bottom)) {
    return 0;
  }
  if (!ReadText(aArchive, m_nNameLength, m_strName) || !ReadText(aArchive, m_nFileNameLength, m_strFileName)) {
    return 0;
  }
  return 1;
}

// Leaves the base class's part alone.
void CDSInfo::CopyFrom(const CDSInfo& aOther) {
  m_nDocId = aOther.m_nDocId;
  m_nPageCount = aOther.m_nPageCount;
  m_nCurPage = aOther.m_nCurPage;
  m_nValue1 = aOther.m_nValue1;
  m_byByte1 = aOther.m_byByte1;
  m_area = aOther.m_area;
  m_nValue2 = aOther.m_nValue2;
  m_sValue3 = aOther.m_sValue3;
  m_byByte2 = aOther.m_byByte2;
  m_nNameLength = aOther.m_nNameLength;
  m_strName = aOther.m_strName;
  m_nFileNameLength = aOther.m_nFileNameLength;
  m_strFileName = aOther.m_strFileName;
}
