#pragma once

#include <cstdint>

// The meeting's primary video and its second stream.
struct TBPrimaryVideoInfo {
  uint32_t bPrimary = 0;
  uint32_t bDualStream = 0;
  uint16_t uidPrimary = 0;
  uint32_t nPrimaryChannelId = 0;
  uint16_t uidDualStream = 0;
  uint32_t nDualStreamChannelId = 0;

  bool operator==(const TBPrimaryVideoInfo&) const = default;
};
