#pragma once
// A time as a fraction of a second (value / timescale), the way capture durations are given.
#include <cstdint>

namespace oskit::device {

struct CMTime {
  std::int64_t value = 0;
  std::int32_t timescale = 0;  // 0: an invalid time

  bool isValid() const { return timescale > 0; }
  // Whole seconds and the remainder apart, so that a time on a clock counted in microseconds
  // since boot converts without overflow.
  std::int64_t micros() const {
    return isValid() ? value / timescale * 1000000 + value % timescale * 1000000 / timescale : 0;
  }
  bool operator==(const CMTime& other) const {
    return isValid() == other.isValid() &&
           (!isValid() || static_cast<__int128>(value) * other.timescale == static_cast<__int128>(other.value) * timescale);
  }
};

inline CMTime CMTimeMake(std::int64_t value, std::int32_t timescale) { return CMTime{value, timescale}; }
inline constexpr CMTime kCMTimeInvalid{};

}  // namespace oskit::device
