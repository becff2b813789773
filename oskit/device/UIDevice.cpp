#include "oskit/device/UIDevice.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <set>

#include "oskit/device/SystemFiles.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/Uuid.h"

namespace oskit::device {

namespace {
std::string hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

constexpr const char* kPowerSupplies = "sys/class/power_supply";

// A whole number from a power supply file; anything else is no number.
std::optional<long long> supplyNumber(const std::filesystem::path& supply, const char* file) {
  const auto line = SystemFiles::firstLine(supply / file);
  if (!line || line->empty() || line->size() > 18) return std::nullopt;
  if (!std::all_of(line->begin(), line->end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return std::stoll(*line);
}

// The share left of one supply's charge: its capacity in percent, else what is left of the full
// charge or energy.
std::optional<float> supplyLevel(const std::filesystem::path& supply) {
  if (auto percent = supplyNumber(supply, "capacity")) return std::min(*percent, 100LL) / 100.0F;
  for (const auto& [now, full] : {std::pair{"charge_now", "charge_full"}, std::pair{"energy_now", "energy_full"}}) {
    const auto left = supplyNumber(supply, now), whole = supplyNumber(supply, full);
    if (left && whole && *whole > 0) return static_cast<float>(std::min(*left, *whole)) / static_cast<float>(*whole);
  }
  return std::nullopt;
}

// The device's own battery: the first, by name, that is a battery, is present and does not power
// a peripheral (a mouse or a headset reports its battery there too).
float readBatteryLevel() {
  std::error_code error;
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SystemFiles::path(kPowerSupplies), error))
    names.insert(entry.path().filename().string());
  for (const auto& name : names) {
    const std::filesystem::path supply = std::filesystem::path(kPowerSupplies) / name;
    if (SystemFiles::firstLine(supply / "type") != "Battery") continue;
    if (SystemFiles::firstLine(supply / "scope") == "Device") continue;
    if (SystemFiles::firstLine(supply / "present") == "0") continue;
    if (auto level = supplyLevel(supply)) return *level;
  }
  return -1;
}

}  // namespace

// Never destroyed: its battery timer must not outlive the main run loop at exit.
UIDevice& UIDevice::currentDevice() {
  static UIDevice& device = *new UIDevice;
  return device;
}

void UIDevice::setBatteryMonitoringEnabled(bool on) {
  if (on == isBatteryMonitoringEnabled()) return;
  if (!on) {
    batteryCheck_.reset();
    return;
  }
  checkedBatteryLevel_ = readBatteryLevel();
  batteryCheck_ = oskit::Timer::scheduled(kBatteryCheckMillis, true, [this] { checkBattery(); });
}

float UIDevice::batteryLevel() const { return isBatteryMonitoringEnabled() ? readBatteryLevel() : -1; }

void UIDevice::checkBattery() {
  const float level = readBatteryLevel();
  if (level == checkedBatteryLevel_) return;
  checkedBatteryLevel_ = level;
  oskit::NotificationCenter::defaultCenter().post(UIDeviceBatteryLevelDidChangeNotification);
}

void UIDevice::reset() {
  name_ = hostName();
  systemName_ = "iOS";
  systemVersion_ = "12.0";
  identifierForVendor_ = oskit::Uuid::v4Text();
  proximityMonitoring_ = false;
  proximityState_ = false;
  orientation_ = UIDeviceOrientation::unknown;
  batteryCheck_.reset();
}

void UIDevice::setOrientation(UIDeviceOrientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  oskit::NotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification);
}

void UIDevice::setProximityState(bool near) {
  if (!proximityMonitoring_ || near == proximityState_) return;
  proximityState_ = near;
  oskit::NotificationCenter::defaultCenter().post(UIDeviceProximityStateDidChangeNotification);
}

}  // namespace oskit::device
