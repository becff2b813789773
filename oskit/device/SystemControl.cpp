#include "oskit/device/SystemControl.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>

#include "oskit/device/SystemFiles.h"

namespace oskit::device {

namespace {

// The files are the kernel's, but a fixture or a broken driver may hold anything: a frequency is
// taken only when it is a whole positive number of sane size.
constexpr double kHighestFrequencyHz = 1e12;

std::optional<std::uint64_t> frequencyHz(double value, double unitHz) {
  const double hz = std::round(value * unitHz);
  if (!std::isfinite(hz) || hz <= 0 || hz > kHighestFrequencyHz) return std::nullopt;
  return static_cast<std::uint64_t>(hz);
}

std::optional<double> numberIn(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t");
  double value = 0;
  const char* end = text.data() + last + 1;
  const auto [stop, error] = std::from_chars(text.data() + first, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The nominal (highest) frequency of the first processor, in kHz.
std::optional<std::uint64_t> cpufreqMaximum() {
  const auto line = SystemFiles::firstLine("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  if (!line) return std::nullopt;
  const auto khz = numberIn(*line);
  return khz ? frequencyHz(*khz, 1e3) : std::nullopt;
}

// Without a frequency driver (virtual machines), the first processor's "cpu MHz" line.
std::optional<std::uint64_t> cpuinfoMegahertz() {
  std::ifstream in(SystemFiles::path("proc/cpuinfo"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) != 0) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto mhz = numberIn(line.substr(colon + 1));
    return mhz ? frequencyHz(*mhz, 1e6) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> SystemControl::hardwareValue(int selector) {
  if (selector != HW_CPU_FREQ) return std::nullopt;
  if (auto hz = cpufreqMaximum()) return hz;
  return cpuinfoMegahertz();
}

}  // namespace oskit::device
