/*
 * Holds the two numbers of a mosaic request, which come from the constructor or from
 * SerializeFromArchive, as there are no setters.
 */
#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// A request for the gateway's video mosaic: a layout and a mode.
class CTBVideoMixingReqPdu : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 1005;

  // The defaults let a receiver make an empty object to read into.
  CTBVideoMixingReqPdu(uint16_t aLayout = 0, uint16_t aMode = 0)
      : CTBPduBase(kVersion, kType), m_wLayout(aLayout), m_wMode(aMode) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint16_t GetLayout() const { return m_wLayout; }
  uint16_t GetMode() const { return m_wMode; }

 private:
  uint16_t m_wLayout;
  uint16_t m_wMode;
};
