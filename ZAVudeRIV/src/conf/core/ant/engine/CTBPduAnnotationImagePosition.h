/*
 * Declares the record that carries a picture's rectangle and name, apart from the picture's bytes,
 * which travel in CTBPduAnnotationImageAdd.
 */
#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// The place and size of a whiteboard picture in page units (".../imag/{picture number}/pos").
class CTBPduAnnotationImagePosition : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 1408;
  // Longest name whose bytes are written or read. SetName does not check it, so a longer name is
  // kept here but only its length is sent.
  static constexpr uint32_t kMaxNameBytes = 511;

  CTBPduAnnotationImagePosition() : CTBPduBase(kVersion, kType) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  int32_t GetLeft() const { return m_nLeft; }
  void SetLeft(int32_t aValue) { m_nLeft = aValue; }
  int32_t GetTop() const { return m_nTop; }
  void SetTop(int32_t aValue) { m_nTop = aValue; }
  int32_t GetWidth() const { return m_nWidth; }
  void SetWidth(int32_t aValue) { m_nWidth = aValue; }
  int32_t GetHeight() const { return m_nHeight; }
  void SetHeight(int32_t aValue) { m_nHeight = aValue; }
  const std::string& GetName() const { return m_strName; }
  void SetName(std::string aName) { m_strName = std::move(aName); }

 private:
  // This member and the next four have no accessors: they start at zero and take only what
  // SerializeFromArchive reads.
  int8_t m_byValue = 0;
  int32_t m_nValue1 = 0;
  int32_t m_nValue2 = 0;
  int16_t m_sValue3 = 0;
  int32_t m_nValue4 = 0;
  int32_t m_nLeft = 0;
  int32_t m_nTop = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  std::string m_strName;
};
