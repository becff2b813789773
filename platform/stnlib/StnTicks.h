#pragma once

#include <cstddef>
#include <cstdint>

// Milliseconds of the platform's monotonic clock, truncated to 32 bits (so it wraps).
uint32_t GetTickCountMs();
// to - from as a signed 32-bit difference, 0 when it is not positive.
int32_t TickDiff(uint32_t from, uint32_t to);
// (b - a) as a signed 16-bit value: how far sequence number b lies after a, across the wrap.
int16_t SeqDiff16(uint16_t a, uint16_t b);

// The value with comma separators ("4,294,967,295"): at most 13 characters and the zero.
constexpr size_t kFormatThousandsSize = 14;
int FormatThousands(char* buffer, uint32_t value);
template <size_t N>
int FormatThousands(char (&buffer)[N], uint32_t value) {
  static_assert(N >= kFormatThousandsSize, "a buffer for the longest number text");
  return FormatThousands(static_cast<char*>(buffer), value);
}
