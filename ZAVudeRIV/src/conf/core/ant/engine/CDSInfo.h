#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntGeometry.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// The description of one shared document ("/MeetingMgr/Info/DS/{document id}"). Its two texts
// each have a length field of their own, set before the text.
class CDSInfo : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 1100;
  // A title or file name is a file path at most; a longer one is refused.
  static constexpr uint32_t kMaxTextBytes = 4096;

  CDSInfo() : CTBPduBase(kVersion, kType) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  // 0 for another version, an area whose width or height is beyond a number, or a text longer
  // than a path or than the data.
  int SerializeFromArchive(CTBArchive& aArchive) override;

  void CopyFrom(const CDSInfo& aOther);

  int32_t GetDocId() const { return m_nDocId; }
  void SetDocId(int32_t aDocId) { m_nDocId = aDocId; }
  int32_t GetPageCount() const { return m_nPageCount; }
  void SetPageCount(int32_t aCount) { m_nPageCount = aCount; }
  int32_t GetCurPage() const { return m_nCurPage; }
  void SetCurPage(int32_t aPage) { m_nCurPage = aPage; }
  void SetValue1(int32_t aValue) { m_nValue1 = aValue; }
  const tagRECT& GetArea() const { return m_area; }
  void SetArea(const tagRECT& aArea) { m_area = aArea; }
  const std::string& GetName() const { return m_strName; }
  const std::string& GetFileName() const { return m_strFileName; }
  void SetNameLength(int32_t aLength) { m_nNameLength = aLength; }
  void SetFileNameLength(int32_t aLength) { m_nFileNameLength = aLength; }
  // Keeps at most the length field's count of bytes of the text; none when the field is not
  // positive or the text is null.
  void SetName(const char* aName) { StoreText(m_strName, m_nNameLength, aName); }
  void SetFileName(const char* aFileName) { StoreText(m_strFileName, m_nFileNameLength, aFileName); }

 private:
  static void StoreText(std::string& aTarget, int32_t aLength, const char* aText);
  static void WriteText(CTBArchive& aArchive, int32_t aLength, const std::string& aText);
  static bool ReadText(CTBArchive& aArchive, int32_t& aLength, std::string& aText);

  int32_t m_nDocId = 0;
  int32_t m_nPageCount = 0;
  int32_t m_nCurPage = 0;
  int32_t m_nValue1 = 0;
  uint8_t m_byByte1 = 1;
  tagRECT m_area;
  int32_t m_nValue2 = 100;
  int16_t m_sValue3 = 0;
  uint8_t m_byByte2 = 0;
  int32_t m_nNameLength = 0;
  std::string m_strName;
  int32_t m_nFileNameLength = 0;
  std::string m_strFileName;
};
