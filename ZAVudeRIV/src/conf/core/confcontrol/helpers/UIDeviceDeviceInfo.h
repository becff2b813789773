#pragma once
// What the device tells about itself, for the log when a meeting's problems are looked into:
// system, language, model, processor, disk, memory, screen and battery, and this installation's
// identifier. The probes answer 0 (disk) or the largest value (memory) when the system does not
// say; the bus frequency and the mobile network type are never known here.
#include <cstdint>
#include <optional>
#include <string>

class UIDeviceDeviceInfo {
 public:
  static constexpr const char* kUUIDKey = "UUID";

  static std::string systemLanguage();
  static std::string country();
  // The vendor identifier of the device.
  static std::string UUID();
  // Marketing name of the machine identifier; an unknown identifier as it is.
  static std::string deviceVersion(const std::string& aMachine);
  // This installation's identifier, kept in the user defaults; made and stored on first use.
  static std::string getUUID();
  static std::string cpuType(const std::string& aMachine);
  static int64_t cpuCoresCount();
  // The hardware value of a system control selector (14 bus frequency, 15 processor frequency, in
  // Hz); absent where the system does not tell it.
  static std::optional<uint64_t> getSysInfo(int aSelector);
  static std::optional<uint64_t> cpuFrequency();
  static std::optional<uint64_t> busFrequency();
  // In MiB, of the file system of the app's home folder.
  static int64_t totalDiskSpace();
  static int64_t freeDiskSpace();
  // In MiB.
  static int64_t totalMemorySize();
  static int64_t usedMemory();
  static int64_t availableMemorySize();
  // Screen bounds times scale, "width * height".
  static std::string resolution();
  // Always absent: there is no mobile network to ask.
  static std::optional<std::string> telephonyNetworkInfo();
  // The battery level in percent: turns the device's battery monitoring on and keeps the level,
  // updated at each change the device announces. -100 where there is no battery (level -1).
  static float battery();
  // One log line per item.
  static void printAllInfo();
};
