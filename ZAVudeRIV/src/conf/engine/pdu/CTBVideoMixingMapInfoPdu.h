/*
 * Wraps a single string that this class neither parses nor checks. A sender calls SetMap before
 * serializing, and a receiver takes the bytes from GetMap after reading.
 */
#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// The gateway's video mixing map ("/GW/VideoMixing"), kept as raw bytes.
class CTBVideoMixingMapInfoPdu : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 1006;

  CTBVideoMixingMapInfoPdu() : CTBPduBase(kVersion, kType) {}

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  const std::string& GetMap() const { return m_map; }
  void SetMap(const std::string& aMap) { m_map = aMap; }

 private:
  std::string m_map;
};
