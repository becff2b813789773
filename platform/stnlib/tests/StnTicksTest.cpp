/*
 * Checks number formatting against Python's own, differences across the 16-bit and 32-bit wrap,
 * and the tick count against a clock the test sets by hand.
 */
#include "platform/stnlib/StnTicks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/network/RtMonotonicClock.h"
#include "testing/PythonBytes.h"

namespace {
TEST(StnTicksTest, FormatThousandsAgreesWithPython) {
  const uint32_t values[] = {0u, 999u, 1000u, 1001u, 999999u, 1000000u, 1002003u, 4294967295u};
  std::string list;
  // The comma left after the last value is valid in a Python list, so it needs no special case.
  for (uint32_t value : values) list += std::to_string(value) + ",";
  const std::string expected = PythonBytes("''.join(format(v, ',') + ' ' for v in [" + list + "]).encode()");
  std::string written;
  for (uint32_t value : values) {
    char text[kFormatThousandsSize];
    const int count = FormatThousands(text, value);
    EXPECT_EQ(int(std::string(text).size()), count);
    written += std::string(text) + " ";
  }
  EXPECT_EQ(expected, written);
}

TEST(StnTicksTest, DifferencesAcrossTheWrap) {
  EXPECT_EQ(0, TickDiff(10, 5));
  EXPECT_EQ(5, TickDiff(5, 10));
  // Eight steps lead from 0xFFFFFFF8 to 0 and eight more to 8. A backward step gives 0 here, while
  // SeqDiff16 keeps the sign: 65535 - 1 is 65534, which reads as -2.
  EXPECT_EQ(16, TickDiff(0xFFFFFFF8u, 8));
  EXPECT_EQ(2, SeqDiff16(65535, 1));
  EXPECT_EQ(-2, SeqDiff16(1, 65535));
}

std::atomic<int64_t> s_clockMs{0};
// Splits the milliseconds into seconds and microseconds: 1542 becomes 1 and 542000.
CRtTimeValue ReadTestClock() { return CRtTimeValue(s_clockMs / 1000, (s_clockMs % 1000) * 1000); }

// Ticks follow the platform's monotonic clock, so moving the wall clock does not move them.
TEST(StnTicksTest, TicksComeFromTheMonotonicClock) {
  s_clockMs = 0x100000000LL + 42;
  CRtMonotonicClock::Replace(&ReadTestClock);
  EXPECT_EQ(42u, GetTickCountMs());  // truncated to 32 bits
  s_clockMs += 1500;
  EXPECT_EQ(1542u, GetTickCountMs());
  CRtMonotonicClock::Replace(nullptr);
}
}  // namespace
