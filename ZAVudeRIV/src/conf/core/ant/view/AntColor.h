#pragma once
// The packed annotation colour word: red, green and blue in bytes 0 to 2, the alpha as a
// percentage (0 to 100) in byte 3.
#include <cstdint>

#include "oskit/ui/UIColor.h"

inline oskit::ui::UIColor ant_color_to_rgba(uint32_t word) {
  return oskit::ui::UIColor((word & 0xFF) / 255.0, ((word >> 8) & 0xFF) / 255.0, ((word >> 16) & 0xFF) / 255.0,
                            ((word >> 24) & 0xFF) / 100.0);
}

// Received pens and texts are drawn opaque, highlighters at half strength.
constexpr uint32_t kAntOpaquePercent = 100;
constexpr uint32_t kAntHighlighterPercent = 50;

// The 24-bit colour a record carries, with the alpha percentage it is drawn at.
inline uint32_t ant_color_with_alpha(uint32_t rgb, uint32_t alphaPercent) {
  return (rgb & 0xFFFFFF) | (alphaPercent << 24);
}
