/*
 * Keeps a picture's kind, document id, index, a few plain numbers and its bytes for transfer as
 * one PDU. A sender constructs it, sets the flag and the four values, then the data length and
 * last the data. A receiver has the members filled by SerializeFromArchive and takes them from the
 * getters.
 */
#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// Summary and content of a picture shared from the device.
class CTBPduMobileSummaryData : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 174;

  CTBPduMobileSummaryData() : CTBPduBase(kVersion, kType) {}
  CTBPduMobileSummaryData(int8_t aPictureKind, uint32_t aDocId, uint32_t aIndex, int8_t aValue);

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  int8_t GetPictureKind() const { return m_nPictureKind; }
  uint32_t GetDocId() const { return m_dwDocId; }
  uint32_t GetIndex() const { return m_dwIndex; }
  int8_t GetValue() const { return m_nValue; }
  int8_t GetFlag() const { return m_nFlag; }
  void SetFlag(int8_t aFlag) { m_nFlag = aFlag; }
  uint32_t GetValue1() const { return m_dwValues[0]; }
  uint32_t GetValue2() const { return m_dwValues[1]; }
  uint32_t GetValue3() const { return m_dwValues[2]; }
  uint32_t GetValue4() const { return m_dwValues[3]; }
  void SetValue1(uint32_t aValue) { m_dwValues[0] = aValue; }
  void SetValue2(uint32_t aValue) { m_dwValues[1] = aValue; }
  void SetValue3(uint32_t aValue) { m_dwValues[2] = aValue; }
  void SetValue4(uint32_t aValue) { m_dwValues[3] = aValue; }
  uint32_t GetDataLength() const { return m_dwDataLength; }
  // Stores the number alone: bytes already held are neither cut nor extended until SetData is
  // called.
  void SetDataLength(uint32_t aLength) { m_dwDataLength = aLength; }
  const std::string& GetData() const { return m_data; }
  // Copies the stored data length of bytes from aData: set the length first.
  void SetData(const void* aData);

 private:
  int8_t m_nPictureKind = 0;
  uint32_t m_dwDocId = 0;
  uint32_t m_dwIndex = 0;
  int8_t m_nValue = 0;
  // Starts at 1 and is no constructor argument, so a sender that does not call SetFlag writes 1.
  int8_t m_nFlag = 1;
  // GetValue1 to GetValue4 map to indexes 0 to 3, which is also the wire order.
  uint32_t m_dwValues[4] = {};
  uint32_t m_dwDataLength = 0;
  std::string m_data;
};
