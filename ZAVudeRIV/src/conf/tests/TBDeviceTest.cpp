// The device model texts of the conference reports and the device's printout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/TBDevice.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/UIDeviceDeviceInfo.h"
#include "oskit/device/SystemFiles.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIScreen.h"

namespace tb_device_test {

// Identifiers missing from the table are returned unchanged, so a report still names the device.
// The model classes do not follow the identifier's order: "iPhone7,2" is 2 while "iPhone7,1" is 3.
// The tablet and the empty text both give 7.
TEST(TBDeviceTest, KnownIdentifiersGetTheirNameAndClassAndOthersStayAsTheyAre) {
  EXPECT_EQ(TBDevice::deviceString("iPhone8,4"), "iPhone se (A1723)");
  EXPECT_EQ(TBDevice::deviceString("iPad2,4"), "iPad 2 (A1395+New Chip)");
  EXPECT_EQ(TBDevice::deviceString("Pixel9,1"), "Pixel9,1");
  EXPECT_EQ(TBDevice::deviceString(TBDevice::machine()), TBDevice::deviceString());
  EXPECT_FALSE(TBDevice::machine().empty());
  struct Case {
    const char* machine;
    int model;
  };
  for (const Case c : {Case{"iPhone4,1", 0}, Case{"iPhone6,2", 1}, Case{"iPhone7,2", 2}, Case{"iPhone7,1", 3},
                       Case{"iPhone8,2", 5}, Case{"iPad4,1", 7}, Case{"", 7}})
    EXPECT_EQ(TBDevice::getCurrentDeviceModel(c.machine), c.model) << c.machine;
}

TEST(TBDeviceTest, TheInstallationKeepsTheIdentifierItWasGivenFirst) {
  auto defaults = oskit::UserDefaults::inMemory();
  oskit::UserDefaults::setStandard(defaults);
  const std::string made = UIDeviceDeviceInfo::getUUID();
  // The usual text form of a UUID: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(made.size(), 36u);
  EXPECT_EQ(defaults->stringForKey(UIDeviceDeviceInfo::kUUIDKey), made);
  EXPECT_EQ(UIDeviceDeviceInfo::getUUID(), made);
  // The stored text is returned as it is, without a check of its form. Replacing it proves that
  // getUUID reads the defaults again on each call rather than remembering the value it made.
  defaults->setString(UIDeviceDeviceInfo::kUUIDKey, "kept");
  EXPECT_EQ(UIDeviceDeviceInfo::getUUID(), "kept");

  oskit::ui::UIScreen::mainScreen().setSize({667, 375}, 2);
  // The resolution is in pixels: 667 x 2 = 1334 and 375 x 2 = 750.
  EXPECT_EQ(UIDeviceDeviceInfo::resolution(), "1334 * 750");
  EXPECT_EQ(UIDeviceDeviceInfo::deviceVersion("iPad4,8"), "iPad mini 3");
  EXPECT_EQ(UIDeviceDeviceInfo::cpuType("iPad2,3"), "Apple A5");
  EXPECT_EQ(UIDeviceDeviceInfo::cpuType("Pixel9,1"), "Pixel9,1");
  EXPECT_GT(UIDeviceDeviceInfo::totalMemorySize(), 0);
  EXPECT_LE(UIDeviceDeviceInfo::usedMemory(), UIDeviceDeviceInfo::totalMemorySize());

  oskit::LogCapture log;
  UIDeviceDeviceInfo::printAllInfo();
  const auto lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "唯一标识符：kept"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "分辨率：1334 * 750"), lines.end());
  oskit::device::UIDevice::currentDevice().reset();  // the printout turned battery monitoring on
  oskit::UserDefaults::setStandard(nullptr);
}

// A machine as Linux shows it: a battery at 57 % and a processor of 2.4 GHz, no bus frequency.
class DeviceInfoPrintoutTest : public ::testing::Test {
 protected:
  // Redirects the system file reader to a folder of its own, so the results do not depend on the
  // machine running the test. Leftovers of an earlier run are removed before the new files are
  // written.
  void SetUp() override {
    oskit::Clock::install(clock);
    oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
    root = oskit::AppFolders::home() / "printout-root";
    std::filesystem::remove_all(root);
    write("sys/class/power_supply/BAT0/type", "Battery\n");
    write("sys/class/power_supply/BAT0/capacity", "57\n");
    write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "2400000\n");
    oskit::device::SystemFiles::setRoot(root);
  }
  // Undoes SetUp for the process-wide objects. The reader goes back to the real root before the
  // folder is deleted, so it is not left pointing at a missing one.
  void TearDown() override {
    oskit::device::UIDevice::currentDevice().reset();
    oskit::device::SystemFiles::setRoot("/");
    std::filesystem::remove_all(root);
    oskit::UserDefaults::setStandard(nullptr);
    oskit::Clock::install(nullptr);
  }
  // Takes a path below the root and creates the folders on the way. An existing file is replaced,
  // which the battery test uses to change the charge between two readings.
  void write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << text;
  }
  // The printout's lines, each cut to its label.
  static std::vector<std::string> labels(const std::vector<std::string>& lines) {
    std::vector<std::string> cut;
    for (const auto& line : lines) {
      // Labels end in a full-width or a plain colon, and the earlier one wins. A colon that is not
      // found gives npos, the largest value, so min picks the other; with neither, substr keeps
      // the whole line. "cpu频率：2400000000" becomes "cpu频率".
      const auto colon = std::min(line.find("："), line.find(':'));
      cut.push_back(line.substr(0, colon));
    }
    return cut;
  }

  std::shared_ptr<oskit::VirtualClock> clock = std::make_shared<oskit::VirtualClock>();
  std::filesystem::path root;
};

TEST_F(DeviceInfoPrintoutTest, ThePrintoutTellsBatteryAndProcessorFrequencyAndLeavesOutWhatLinuxDoesNotKnow) {
  oskit::LogCapture log;
  UIDeviceDeviceInfo::printAllInfo();
  const auto lines = log.messages();
  // Compares the complete list, so a missing, extra or moved line fails. A value the system does
  // not supply keeps its line, with "(null)" after the label.
  EXPECT_EQ(labels(lines),
            (std::vector<std::string>{"系统语言", "国家", "UUID", "使用者", "设备类别", "设备类别（本地化）", "设备型号",
                                      "运行系统", "系统版本", "唯一标识符", "cpu型号", "cpu核心数", "cpu频率", "总线频率",
                                      "硬盘总空间", "硬盘剩余空间", "设备内存", "已用内存", "可用内存", "网络制式",
                                      "分辨率", "当前电量"}));
  // The cpufreq file counts in kHz, so 2400000 is printed as 2400000000 Hz.
  for (const char* line : {"cpu频率：2400000000", "总线频率：(null)", "网络制式：(null)", "当前电量：57.000000"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(DeviceInfoPrintoutTest, TheBatteryLevelIsTheDevicesOwnAndMinusOneHundredWithoutBattery) {
  EXPECT_FLOAT_EQ(UIDeviceDeviceInfo::battery(), 57);
  // Nothing in this test switched monitoring on, so reading the level did; TearDown resets the
  // device for that reason.
  EXPECT_TRUE(oskit::device::UIDevice::currentDevice().isBatteryMonitoringEnabled());
  // The second reading must come from the file again, not from a remembered level.
  write("sys/class/power_supply/BAT0/capacity", "12\n");
  EXPECT_FLOAT_EQ(UIDeviceDeviceInfo::battery(), 12);

  std::filesystem::remove_all(root / "sys");
  // The percentage is the device level times 100, and a device without a battery reports the level
  // -1.
  EXPECT_FLOAT_EQ(UIDeviceDeviceInfo::battery(), -100);
  EXPECT_EQ(UIDeviceDeviceInfo::cpuFrequency(), std::nullopt);
  EXPECT_EQ(UIDeviceDeviceInfo::busFrequency(), std::nullopt);
}

}  // namespace tb_device_test
