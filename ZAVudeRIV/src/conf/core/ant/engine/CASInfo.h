#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// The state of the meeting's application share ("/MeetingMgr/Info/AS").
class CASInfo : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 2;
  static constexpr uint16_t kType = 1200;
  // Flags bit: the partial-hiding value is to be announced.
  static constexpr int32_t kAnnouncePartialHiding = 1;

  CASInfo() : CTBPduBase(kVersion, kType) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  void CopyFrom(const CASInfo& aOther);
  // True when any body field differs; the header does not count.
  bool Differs(const CASInfo& aOther) const;

  uint8_t GetPartialHiding() const { return m_byPartialHiding; }
  void SetPartialHiding(uint8_t aValue) { m_byPartialHiding = aValue; }
  uint16_t GetIdHigh() const { return m_wIdHigh; }
  void SetIdHigh(uint16_t aValue) { m_wIdHigh = aValue; }
  void SetValue1(uint16_t aValue) { m_wValue1 = aValue; }
  int32_t GetIdLow() const { return m_nIdLow; }
  void SetIdLow(int32_t aValue) { m_nIdLow = aValue; }
  // The page id of the annotation page on the share; 0 when it is not annotated.
  int32_t GetAnnotationStatus() const { return m_nAnnotationStatus; }
  void SetAnnotationStatus(int32_t aValue) { m_nAnnotationStatus = aValue; }
  int32_t GetWidth() const { return m_nWidth; }
  int32_t GetHeight() const { return m_nHeight; }
  void SetSize(int32_t aWidth, int32_t aHeight) {
    m_nWidth = aWidth;
    m_nHeight = aHeight;
  }
  int32_t GetFlags() const { return m_nFlags; }
  void SetFlags(int32_t aFlags) { m_nFlags = aFlags; }
  void SetVersion(uint8_t aVersion) { m_byVersion = aVersion; }
  uint32_t GetDocId() const { return (static_cast<uint32_t>(m_wIdHigh) << 16) | static_cast<uint32_t>(m_nIdLow); }

 private:
  uint8_t m_byPartialHiding = 0;
  uint16_t m_wIdHigh = 0;
  uint16_t m_wValue1 = 0;
  int32_t m_nIdLow = 0;
  int32_t m_nAnnotationStatus = 0;
  int32_t m_nValue2 = 0;
  int32_t m_nValue3 = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nFlags = 0;
};
