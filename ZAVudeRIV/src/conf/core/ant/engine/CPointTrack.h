#pragma once

#include <cstdint>

// One point of a stroke. The third member travels with the point and is never interpreted.
struct CPointTrack {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t extra = 0;

  bool operator==(const CPointTrack&) const = default;
};
