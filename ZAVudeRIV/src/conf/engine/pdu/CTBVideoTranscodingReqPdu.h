#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// A request for the gateway to transcode a video to a level.
class CTBVideoTranscodingReqPdu : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 1007;

  explicit CTBVideoTranscodingReqPdu(uint16_t aLevel = 0) : CTBPduBase(kVersion, kType), m_wLevel(aLevel) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint16_t GetLevel() const { return m_wLevel; }

 private:
  uint16_t m_wLevel;
};
