/*
 * Cuts the monotonic clock to wrapping 32-bit ticks, takes differences by unsigned subtraction so
 * that they survive the wrap, and writes numbers in groups of three digits.
 */
#include "platform/stnlib/StnTicks.h"

#include <cstdio>

#include "platform/network/RtMonotonicClock.h"

uint32_t GetTickCountMs() { return uint32_t(CRtMonotonicClock::Now().GetTotalInMsec()); }

int32_t TickDiff(uint32_t from, uint32_t to) {
  const int32_t difference = int32_t(to - from);
  return difference > 0 ? difference : 0;
}

int16_t SeqDiff16(uint16_t a, uint16_t b) { return int16_t(uint16_t(b - a)); }

int FormatThousands(char* buffer, uint32_t value) {
  // Zero has to leave here: the loop below makes no group for it, so groups[count - 1] would lie
  // before the array.
  if (value < 1000) return std::snprintf(buffer, kFormatThousandsSize, "%d", int(value));
  uint32_t groups[4];
  int count = 0;
  // Lowest group first: 1002003 gives 3, 2, 1 and is printed from the back as 1,002,003.
  for (uint32_t rest = value; rest > 0; rest /= 1000) groups[count++] = rest % 1000;
  int written = std::snprintf(buffer, kFormatThousandsSize, "%d", int(groups[count - 1]));
  for (int i = count - 2; i >= 0; --i)
    written += std::snprintf(buffer + written, kFormatThousandsSize - size_t(written), ",%03d", int(groups[i]));
  return written;
}
