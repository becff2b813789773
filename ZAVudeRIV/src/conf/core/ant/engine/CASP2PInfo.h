#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// A peer message about the application share: a common part, then the part of its sub type.
class CASP2PInfo : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 1201;
  // The sub type of the request to annotate the share.
  static constexpr uint8_t kAnnotationRequest = 3;

  CASP2PInfo() : CTBPduBase(kVersion, kType) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  // 0 for another version or a sub type outside 1 to 6.
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint8_t GetSubType() const { return m_bySubType; }
  void SetSubType(uint8_t aSubType) { m_bySubType = aSubType; }
  uint16_t GetSender() const { return m_wSender; }
  void SetSender(uint16_t aSender) { m_wSender = aSender; }
  uint8_t GetRequestValue() const { return m_byRequestValue; }
  void SetRequestValue(uint8_t aValue) { m_byRequestValue = aValue; }

 private:
  // Applies aStream to each field of the sub type's part, so writing and reading stay in step.
  template <typename Stream>
  void StreamSubTypePart(Stream&& aStream);

  uint8_t m_bySubType = 0;
  uint16_t m_wValue1 = 0;
  int32_t m_nValue2 = 0;
  uint16_t m_wSender = 0;
  uint32_t m_dwValue3 = 0;
  uint8_t m_byRequestValue = 0;
  uint32_t m_dwValue4 = 0;
  int32_t m_nValue5 = 0;
  int32_t m_nValue6 = 0;
  uint32_t m_dwValue7 = 0;
  uint8_t m_byValue8 = 0;
  uint16_t m_wValue9 = 0;
  uint16_t m_wValue10 = 0;
};
