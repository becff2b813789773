#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// A picture placed on a whiteboard page, with the picture file's bytes
// (".../imag/{picture number}/data").
class CTBPduAnnotationImageAdd : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 1407;
  // Nothing is sized from a longer picture or name on the wire; the record is refused.
  static constexpr uint32_t kMaxDataBytes = 100 * 1048576;
  static constexpr uint32_t kMaxNameBytes = 511;

  CTBPduAnnotationImageAdd() : CTBPduBase(kVersion, kType) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  // 0 when a name or the picture is longer than allowed or than the data.
  int SerializeFromArchive(CTBArchive& aArchive) override;

  int32_t GetDocId() const { return m_nDocId; }
  void SetDocId(int32_t aDocId) { m_nDocId = aDocId; }
  int32_t GetPageId() const { return m_nPageId; }
  void SetPageId(int32_t aPageId) { m_nPageId = aPageId; }
  int16_t GetOwner() const { return m_sOwner; }
  void SetOwner(int16_t aOwner) { m_sOwner = aOwner; }
  int32_t GetPictureNumber() const { return m_nPictureNumber; }
  void SetPictureNumber(int32_t aNumber) { m_nPictureNumber = aNumber; }
  int32_t GetTime() const { return m_nTime; }
  void SetTime(int32_t aTime) { m_nTime = aTime; }
  const std::string& GetName() const { return m_strName; }
  void SetName(std::string aName) { m_strName = std::move(aName); }
  int32_t GetDataLength() const { return m_nDataLength; }
  void SetDataLength(int32_t aLength) { m_nDataLength = aLength; }
  const std::string& GetData() const { return m_data; }
  // Copies as many bytes as the data length says: set the length first.
  void SetData(const void* aData);

 private:
  int8_t m_byValue = 0;
  int32_t m_nDocId = 0;
  int32_t m_nPageId = 0;
  int16_t m_sOwner = 0;
  int32_t m_nPictureNumber = 0;
  int32_t m_nTime = 0;
  std::string m_strName;
  std::string m_strSecondText;
  int32_t m_nDataLength = 0;
  std::string m_data;
};
