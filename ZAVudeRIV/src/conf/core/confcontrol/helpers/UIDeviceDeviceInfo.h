#pragma once
// What the device tells about itself, for the log when a meeting's problems are looked into:
// system, language, model, processor, disk, memory and screen, and this installation's
// identifier. The probes answer 0 (disk) or the largest value (memory) when the system does not
// say.
#include <cstdint>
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
  // In MiB, of the file system of the app's home folder.
  static int64_t totalDiskSpace();
  static int64_t freeDiskSpace();
  // In MiB.
  static int64_t totalMemorySize();
  static int64_t usedMemory();
  static int64_t availableMemorySize();
  // Screen bounds times scale, "width * height".
  static std::string resolution();
  // One log line per item.
  static void printAllInfo();
};
