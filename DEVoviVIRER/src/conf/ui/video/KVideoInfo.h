#pragma once
// A remote video bound into the video area's remote pane.
#include <cstdint>

struct KVideoInfo {
  uint16_t uid = 0;
  int64_t channelID = 0;
};
