#pragma once
// What this device shows at most of a received video: 640 × 480 lying, 480 × 640 standing.
#include <cstdint>

inline bool VideoPictureFitsTheScreen(uint32_t aWidth, uint32_t aHeight) {
  constexpr uint32_t kMaxLongSide = 640, kMaxShortSide = 480;
  if (aWidth > aHeight) return aWidth <= kMaxLongSide && aHeight <= kMaxShortSide;
  return aWidth <= kMaxShortSide && aHeight <= kMaxLongSide;
}
