#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// A request to the meeting's gateway (under "/GW/Req"): the kind says what is asked (2 mobile
// audio, 4 document conversion, 5 video mosaic, 6 server recording).
class CTBGWReqPdu : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 1004;
  static constexpr uint32_t kTimeWidth = 20;
  static constexpr size_t kTimeLength = 19;
  static constexpr const char* kDefaultTime = "2013-01-01 00:00:00";

  CTBGWReqPdu(uint8_t aKind = 0, uint16_t aRequesterId = 0, int32_t aObjectValue = 0);

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint8_t GetKind() const { return m_byKind; }
  uint16_t GetRequesterId() const { return m_wRequesterId; }
  int32_t GetObjectValue() const { return m_nObjectValue; }
  const std::string& GetText1() const { return m_text1; }
  // Copies the stored first-text length of bytes from aText: set the length first.
  void SetText1(const void* aText);
  void SetText1Length(uint16_t aLength) { m_wText1Length = aLength; }
  const std::string& GetText2() const { return m_text2; }
  uint32_t GetValue() const { return m_dwValue; }
  void SetValue(uint32_t aValue) { m_dwValue = aValue; }
  int8_t GetRequestByte() const { return m_nRequestByte; }
  const std::string& GetStartTime() const { return m_startTime; }
  // Takes a "%04d-%02d-%02d %02d:%02d:%02d" time of exactly 19 characters; anything else is ignored.
  void SetStartTime(const std::string& aTime);
  const std::string& GetEndTime() const { return m_endTime; }
  uint16_t GetThirdValue() const { return m_wThirdValue; }
  uint32_t GetFourthValue() const { return m_dwFourthValue; }
  const std::string& GetText3() const { return m_text3; }
  uint8_t GetLastFlag() const { return m_byLastFlag; }
  void SetLastFlag(uint8_t aFlag) { m_byLastFlag = aFlag; }

 private:
  uint8_t m_byKind;
  uint16_t m_wRequesterId;
  int32_t m_nObjectValue;
  uint16_t m_wText1Length = 0;
  std::string m_text1;
  std::string m_text2;
  uint32_t m_dwValue = 0;
  int8_t m_nRequestByte = 0;
  std::string m_startTime = kDefaultTime;
  std::string m_endTime = kDefaultTime;
  uint16_t m_wThirdValue = 0;
  uint32_t m_dwFourthValue = 0;
  std::string m_text3;
  uint8_t m_byLastFlag = 0;
};
