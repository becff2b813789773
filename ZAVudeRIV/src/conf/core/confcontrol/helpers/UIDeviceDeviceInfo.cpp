/*
 * Collects facts about the device from the toolkit, sysconf, statvfs, /proc and fixed tables keyed
 * by machine identifier, and writes them to the log. The probes can be called singly; printAllInfo
 * runs through them in one go. Two of them leave something behind: getUUID stores an identifier in
 * the user defaults, and battery turns monitoring on and registers an observer. The battery level
 * kept in this process is shared between that observer and battery.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/UIDeviceDeviceInfo.h"

#include <sys/statvfs.h>
#include <unicode/uloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <map>

#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/TBDevice.h"
#include "oskit/device/SystemControl.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/Uuid.h"
#include "oskit/ui/UIScreen.h"

namespace {

constexpr int64_t kDeviceInfoMiB = 1024 * 1024;
// Stands for "the system did not say". The memory probes return it as it is, without dividing by
// kDeviceInfoMiB, so a caller can compare with the largest int64_t.
constexpr int64_t kDeviceInfoUnknownMemory = std::numeric_limits<int64_t>::max();

// Common end of the table lookups: an identifier without an entry is returned unchanged, so the
// log still shows which machine it was.
std::string DeviceInfoLookUp(const std::map<std::string, std::string>& aTable, const std::string& aMachine) {
  const auto found = aTable.find(aMachine);
  return found == aTable.end() ? aMachine : found->second;
}

// A "Name: N kB" line of /proc/meminfo, in bytes.
int64_t DeviceInfoMemInfoBytes(const std::string& aName) {
  // Reads the file as triples of name, number and unit, so it reaches the names that stand above
  // the first line without a unit. The colon belongs to the name read, hence the comparison with
  // aName + ":". A line "MemAvailable: 2048 kB" gives 2097152.
  std::ifstream in("/proc/meminfo");
  std::string name;
  int64_t kib = 0;
  std::string unit;
  while (in >> name >> kib >> unit)
    if (name == aName + ":") return kib * 1024;
  // Reached when the name was not found or the file could not be opened, since the first read then
  // fails. Callers must test for a negative value, because 0 is a possible reading.
  return -1;
}

// Total (or, with aFree, available) size of the file system of the app's home, in MiB.
int64_t DeviceInfoDiskMiB(bool aFree) {
  struct statvfs stats {};
  if (statvfs(oskit::AppFolders::home().c_str(), &stats) != 0) return 0;
  // The available count is f_bavail, the blocks an unprivileged process may use, and leaves out
  // those reserved for the superuser. Used space can therefore not be had exactly as total minus
  // free.
  const uint64_t blocks = aFree ? stats.f_bavail : stats.f_blocks;
  // Both counts are in units of f_frsize, not f_bsize. Multiplying before dividing keeps the
  // precision: 1000000 blocks of 4096 bytes give 3906 MiB, with the fraction dropped.
  return static_cast<int64_t>(blocks * stats.f_frsize / kDeviceInfoMiB);
}

// Keeps an absent value apart from a real 0 in the log.
std::string DeviceInfoText(const std::optional<uint64_t>& aValue) {
  return aValue ? std::to_string(*aValue) : "(null)";
}

// The level the last read or announcement gave, in percent.
float& DeviceInfoKeptBattery() {
  static float kept = 0;
  return kept;
}

}  // namespace

std::string UIDeviceDeviceInfo::systemLanguage() { return oskit::Localization::language(); }

// Gives the whole ICU default locale, for example "en_US", so the language is in it along with the
// region.
std::string UIDeviceDeviceInfo::country() { return uloc_getDefault(); }

// Comes from the device object at each call, unlike getUUID, whose identifier is made here and
// kept in the user defaults.
std::string UIDeviceDeviceInfo::UUID() { return oskit::device::UIDevice::currentDevice().identifierForVendor(); }

// Uses a table of its own, with other spellings and other gaps than TBDevice::deviceString:
// "iPhone5,3" is "iPhone 5C" here and "iPhone 5c (A1456/A1532)" there. "iPhone8,4" is named there
// but comes back unchanged here.
std::string UIDeviceDeviceInfo::deviceVersion(const std::string& aMachine) {
  static const std::map<std::string, std::string> kVersions = {
      {"iPhone1,1", "iPhone 1G"},        {"iPhone1,2", "iPhone 3G"},        {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4"},         {"iPhone3,2", "Verizon iPhone 4"}, {"iPhone4,1", "iPhone 4S"},
      {"iPhone5,1", "iPhone 5"},         {"iPhone5,2", "iPhone 5"},         {"iPhone5,3", "iPhone 5C"},
      {"iPhone5,4", "iPhone 5C"},        {"iPhone6,1", "iPhone 5S"},        {"iPhone6,2", "iPhone 5S"},
      {"iPhone7,1", "iPhone 6 Plus"},    {"iPhone7,2", "iPhone 6"},         {"iPhone8,1", "iPhone 6s"},
      {"iPhone8,2", "iPhone 6s Plus"},   {"iPod1,1", "iPod Touch 1G"},      {"iPod2,1", "iPod Touch 2G"},
      {"iPod3,1", "iPod Touch 3G"},      {"iPod4,1", "iPod Touch 4G"},      {"iPod5,1", "iPod Touch 5G"},
      {"iPod6,1", "iPod Touch 6G"},      {"iPad1,1", "iPad"},               {"iPad2,1", "iPad 2 (WiFi)"},
      {"iPad2,2", "iPad 2 (GSM)"},       {"iPad2,3", "iPad 2 (CDMA)"},      {"iPad2,4", "iPad 2 (32nm)"},
      {"iPad2,5", "iPad mini (WiFi)"},   {"iPad2,6", "iPad mini (GSM)"},    {"iPad2,7", "iPad mini (CDMA)"},
      {"iPad3,1", "iPad 3(WiFi)"},       {"iPad3,2", "iPad 3(CDMA)"},       {"iPad3,3", "iPad 3(4G)"},
      {"iPad3,4", "iPad 4 (WiFi)"},      {"iPad3,5", "iPad 4 (4G)"},        {"iPad3,6", "iPad 4 (CDMA)"},
      {"iPad4,1", "iPad Air"},           {"iPad4,2", "iPad Air"},           {"iPad4,3", "iPad Air"},
      {"iPad5,3", "iPad Air 2"},         {"iPad5,4", "iPad Air 2"},         {"i386", "Simulator"},
      {"x86_64", "Simulator"},           {"iPad4,4", "iPad mini 2"},        {"iPad4,5", "iPad mini 2"},
      {"iPad4,6", "iPad mini 2"},        {"iPad4,7", "iPad mini 3"},        {"iPad4,8", "iPad mini 3"},
      {"iPad4,9", "iPad mini 3"},
  };
  return DeviceInfoLookUp(kVersions, aMachine);
}

std::string UIDeviceDeviceInfo::getUUID() {
  const auto defaults = oskit::UserDefaults::standard();
  // Whatever is stored under the key wins, even an empty text, as only its presence is tested.
  // Changing kUUIDKey would therefore give existing installations a new identifier.
  if (auto kept = defaults->stringForKey(kUUIDKey)) return *kept;
  const std::string made = oskit::Uuid::v4Text();
  defaults->setString(kUUIDKey, made);
  // The new identifier is stored and the defaults synchronised before it is handed out, so that a
  // caller does not get one that later calls no longer find.
  defaults->synchronize();
  return made;
}

std::string UIDeviceDeviceInfo::cpuType(const std::string& aMachine) {
  // Built once, on the first call. The lists are written by processor and turned round into
  // machine to processor, so "iPad5,3" finds "Apple A8X". A machine entered under two processors
  // would silently keep the later one.
  static const std::map<std::string, std::string> kProcessors = [] {
    std::map<std::string, std::string> table;
    const auto add = [&table](const char* aProcessor, std::initializer_list<const char*> aMachines) {
      for (const char* machine : aMachines) table[machine] = aProcessor;
    };
    add("Samsung S5L8900", {"iPhone1,1", "iPod1,1"});
    add("Samsung S5L8720", {"iPhone1,2", "iPod2,1"});
    add("Samsung S5PC100", {"iPhone2,1", "iPod3,1"});
    add("Apple A4", {"iPhone3,1", "iPhone3,2", "iPod4,1", "iPad1,1"});
    add("Apple A5", {"iPhone4,1", "iPod5,1", "iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4", "iPad2,5", "iPad2,6",
                     "iPad2,7"});
    add("Apple A6", {"iPhone5,1", "iPhone5,2", "iPhone5,3", "iPhone5,4"});
    add("Apple A7", {"iPhone6,1", "iPhone6,2", "iPad4,1", "iPad4,2", "iPad4,3", "iPad4,4", "iPad4,5", "iPad4,6",
                     "iPad4,7", "iPad4,8", "iPad4,9"});
    add("Apple A8", {"iPhone7,1", "iPhone7,2", "iPod6,1"});
    add("Apple A9", {"iPhone8,1", "iPhone8,2"});
    add("Apple A5X", {"iPad3,1", "iPad3,2", "iPad3,3"});
    add("Apple A6X", {"iPad3,4", "iPad3,5", "iPad3,6"});
    add("Apple A8X", {"iPad5,3", "iPad5,4"});
    add("Simulator", {"i386", "x86_64"});
    return table;
  }();
  return DeviceInfoLookUp(kProcessors, aMachine);
}

// Counts the configured processors, including those currently offline. A failing sysconf shows as
// -1.
int64_t UIDeviceDeviceInfo::cpuCoresCount() { return sysconf(_SC_NPROCESSORS_CONF); }

std::optional<uint64_t> UIDeviceDeviceInfo::getSysInfo(int aSelector) {
  return oskit::device::SystemControl::hardwareValue(aSelector);
}

std::optional<uint64_t> UIDeviceDeviceInfo::cpuFrequency() {
  return getSysInfo(oskit::device::SystemControl::HW_CPU_FREQ);
}

std::optional<uint64_t> UIDeviceDeviceInfo::busFrequency() {
  return getSysInfo(oskit::device::SystemControl::HW_BUS_FREQ);
}

std::optional<std::string> UIDeviceDeviceInfo::telephonyNetworkInfo() { return std::nullopt; }

float UIDeviceDeviceInfo::battery() {
  auto& device = oskit::device::UIDevice::currentDevice();
  // Monitoring is switched on before the level is read or the observer registered, as both depend
  // on the device reporting its battery.
  device.setBatteryMonitoringEnabled(true);
  // One observation for the life of the process, as the device lives that long.
  static const auto observation = oskit::NotificationCenter::defaultCenter().addObserver(
      oskit::device::UIDevice::UIDeviceBatteryLevelDidChangeNotification, [](const oskit::Notification&) {
        DeviceInfoKeptBattery() = oskit::device::UIDevice::currentDevice().batteryLevel() * 100;
      });
  (void)observation;
  // Read directly as well, because the observer runs only when a change is announced and the first
  // call would otherwise return the initial 0. A level of 0.85 gives 85.
  DeviceInfoKeptBattery() = device.batteryLevel() * 100;
  return DeviceInfoKeptBattery();
}

int64_t UIDeviceDeviceInfo::totalDiskSpace() { return DeviceInfoDiskMiB(false); }

int64_t UIDeviceDeviceInfo::freeDiskSpace() { return DeviceInfoDiskMiB(true); }

int64_t UIDeviceDeviceInfo::totalMemorySize() {
  // The cast makes the multiplication 64-bit even where long has 32 bits, so the byte count does
  // not overflow. 1048576 pages of 4096 bytes give 4096 MiB.
  return static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / kDeviceInfoMiB;
}

// Measures this process, not the whole device: the second number in statm is its resident set in
// pages. The first, the virtual size, is read just to get past it. 25600 resident pages of 4096
// bytes give 100 MiB.
int64_t UIDeviceDeviceInfo::usedMemory() {
  std::ifstream in("/proc/self/statm");
  int64_t size = 0, resident = 0;
  if (!(in >> size >> resident)) return kDeviceInfoUnknownMemory;
  return resident * sysconf(_SC_PAGESIZE) / kDeviceInfoMiB;
}

int64_t UIDeviceDeviceInfo::availableMemorySize() {
  const int64_t available = DeviceInfoMemInfoBytes("MemAvailable");
  // The negative "not found" must be caught before the division: -1 / kDeviceInfoMiB is 0 and
  // would look like a device with no memory left.
  return available < 0 ? kDeviceInfoUnknownMemory : available / kDeviceInfoMiB;
}

std::string UIDeviceDeviceInfo::resolution() {
  const oskit::ui::UIScreen& screen = oskit::ui::UIScreen::mainScreen();
  char text[64];
  // "%.f" prints no decimals and rounds, so a screen of 375 by 667 points at scale 2 gives "750 *
  // 1334".
  std::snprintf(text, sizeof text, "%.f * %.f", screen.bounds().size.width * screen.scale(),
                screen.bounds().size.height * screen.scale());
  return text;
}

// Not a pure read: on a new installation the getUUID line creates and stores the identifier, and
// the last line leaves battery monitoring on.
void UIDeviceDeviceInfo::printAllInfo() {
  const oskit::device::UIDevice& device = oskit::device::UIDevice::currentDevice();
  // Read once and passed to both table lookups, so the model and processor lines speak of the same
  // identifier.
  const std::string machine = TBDevice::machine();
  OSKIT_LOG_INFO("系统语言：%s", systemLanguage().c_str());
  OSKIT_LOG_INFO("国家：%s", country().c_str());
  OSKIT_LOG_INFO("UUID:%s", UUID().c_str());
  OSKIT_LOG_INFO("使用者：%s", device.name().c_str());
  OSKIT_LOG_INFO("设备类别：%s", device.model().c_str());
  OSKIT_LOG_INFO("设备类别（本地化）：%s", device.localizedModel().c_str());
  OSKIT_LOG_INFO("设备型号：%s", deviceVersion(machine).c_str());
  OSKIT_LOG_INFO("运行系统：%s", device.systemName().c_str());
  OSKIT_LOG_INFO("系统版本：%s", device.systemVersion().c_str());
  OSKIT_LOG_INFO("唯一标识符：%s", getUUID().c_str());
  OSKIT_LOG_INFO("cpu型号：%s", cpuType(machine).c_str());
  // int64_t is a different type from platform to platform, so it is cast to match the format: long
  // for %ld here, long long for %lld below.
  OSKIT_LOG_INFO("cpu核心数：%ld", static_cast<long>(cpuCoresCount()));
  OSKIT_LOG_INFO("cpu频率：%s", DeviceInfoText(cpuFrequency()).c_str());
  OSKIT_LOG_INFO("总线频率：%s", DeviceInfoText(busFrequency()).c_str());
  OSKIT_LOG_INFO("硬盘总空间：%lld", static_cast<long long>(totalDiskSpace()));
  OSKIT_LOG_INFO("硬盘剩余空间：%lld", static_cast<long long>(freeDiskSpace()));
  OSKIT_LOG_INFO("设备内存：%lld", static_cast<long long>(totalMemorySize()));
  OSKIT_LOG_INFO("已用内存：%lld", static_cast<long long>(usedMemory()));
  OSKIT_LOG_INFO("可用内存:%lld", static_cast<long long>(availableMemorySize()));
  OSKIT_LOG_INFO("网络制式：%s", telephonyNetworkInfo().value_or("(null)").c_str());
  OSKIT_LOG_INFO("分辨率：%s", resolution().c_str());
  OSKIT_LOG_INFO("当前电量：%f", battery());
}
