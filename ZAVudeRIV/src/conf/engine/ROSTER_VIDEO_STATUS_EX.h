#pragma once

#include <cstdint>
#include <string>

// One video channel of a participant as the roster knows it.
struct ROSTER_VIDEO_STATUS_EX {
  uint8_t dev_type = 0;  // 0 USB camera, 1 capture card, 2 dual stream, 5 video scanner
  int32_t channel_id = 0;
  uint32_t status = 0;    // published channel status bits
  std::u16string name;    // at most 39 units
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t framerate = 0;
  uint16_t uid = 0;       // the owner
  uint32_t dwOperated = 0;  // local handling bits, never published
};
