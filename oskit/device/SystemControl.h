#pragma once
// The hardware values of the system control interface, as Linux tells them through SystemFiles.
#include <cstdint>
#include <optional>

namespace oskit::device {

class SystemControl {
 public:
  static constexpr int HW_BUS_FREQ = 14;  // Hz; Linux does not tell it
  static constexpr int HW_CPU_FREQ = 15;  // Hz

  // The value of a hardware selector; absent where the system does not tell it. Values take 64
  // bits: a processor of more than 4.29 GHz does not fit in 32.
  static std::optional<std::uint64_t> hardwareValue(int selector);
};

}  // namespace oskit::device
