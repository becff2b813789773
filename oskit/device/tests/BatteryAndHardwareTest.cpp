// The device's battery and processor as Linux tells them, read from a fixture tree.
#include <gtest/gtest.h>

#include <fstream>

#include "DeviceFixture.h"
#include "oskit/device/SystemControl.h"
#include "oskit/device/SystemFiles.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/NotificationRecorder.h"

using namespace oskit::device;
namespace fs = std::filesystem;

namespace {

// Each test gets its own tree under the app's home folder, and SystemFiles takes that tree as the
// root. A path such as sys/class/power_supply/BAT0/type is then read from there, not from the host
// running the test.
class BatteryAndHardwareTest : public DeviceFixture {
 protected:
  // The old tree is removed before the new one is made, as files left by a run that ended early
  // would be read as real supplies.
  void SetUp() override {
    DeviceFixture::SetUp();
    root = oskit::AppFolders::home() / "system-root";
    fs::remove_all(root);
    fs::create_directories(root);
    SystemFiles::setRoot(root);
  }
  // The root goes back to "/" before the tree is deleted, so the setting does not outlast the
  // folder it points to.
  void TearDown() override {
    SystemFiles::setRoot("/");
    fs::remove_all(root);
    DeviceFixture::TearDown();
  }
  // The path must be relative: joined to an absolute one, fs::path drops root and the text would
  // land on the real system. Parent folders are made first because ofstream creates none. A second
  // write to a path replaces its text.
  void write(const fs::path& relative, const std::string& text) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << text;
  }
  // An empty capacity leaves the file out instead of writing an empty one. It does not delete a
  // capacity file written earlier.
  void supply(const std::string& name, const std::string& type, const std::string& capacity) {
    write("sys/class/power_supply/" + name + "/type", type + "\n");
    if (!capacity.empty()) write("sys/class/power_supply/" + name + "/capacity", capacity + "\n");
  }

  fs::path root;
};

}  // namespace

TEST_F(BatteryAndHardwareTest, TheBatteryLevelIsKnownOnlyWhileMonitoredAndAChangeIsAnnouncedAtTheNextCheck) {
  auto& device = UIDevice::currentDevice();
  supply("AC", "Mains", "");
  supply("A-mouse", "Battery", "10");  // a peripheral's battery, listed before the device's own
  write("sys/class/power_supply/A-mouse/scope", "Device\n");
  supply("BAT0", "Battery", "57");
  EXPECT_EQ(device.batteryLevel(), -1);

  oskit::NotificationRecorder changes(UIDevice::UIDeviceBatteryLevelDidChangeNotification);
  device.setBatteryMonitoringEnabled(true);
  EXPECT_FLOAT_EQ(device.batteryLevel(), 0.57F);
  advance(UIDevice::kBatteryCheckMillis);
  EXPECT_EQ(changes.notifications().size(), 0U) << "no change, no announcement";

  supply("BAT0", "Battery", "56");
  // The level is read afresh on the call, while the announcement waits for the timer. Reading it
  // here does not use up the announcement expected below.
  EXPECT_FLOAT_EQ(device.batteryLevel(), 0.56F);
  advance(UIDevice::kBatteryCheckMillis - 1);
  EXPECT_EQ(changes.notifications().size(), 0U) << "announced at the next check";
  advance(1);
  EXPECT_EQ(changes.notifications().size(), 1U);

  device.setBatteryMonitoringEnabled(false);
  EXPECT_EQ(device.batteryLevel(), -1);
  // From 56 to 40 is a change, so a timer still running would add a second notification.
  supply("BAT0", "Battery", "40");
  advance(UIDevice::kBatteryCheckMillis);
  EXPECT_EQ(changes.notifications().size(), 1U) << "no checks once monitoring is off";
}

TEST_F(BatteryAndHardwareTest, ABatteryThatTellsNoSaneLevelCountsAsNone) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // under the supply's folder
    float level;
  };
  const std::vector<Case> cases{
      {"no power supply at all", {}, -1},
      {"mains only", {{"type", "Mains"}}, -1},
      {"a battery taken out", {{"type", "Battery"}, {"present", "0"}, {"capacity", "80"}}, -1},
      {"a capacity that is no number", {{"type", "Battery"}, {"capacity", "-5"}}, -1},
      {"a capacity past full", {{"type", "Battery"}, {"capacity", "104"}}, 1},
      {"charge counters only", {{"type", "Battery"}, {"charge_now", "1500000"}, {"charge_full", "3000000"}}, 0.5F},
      {"a full charge of nothing", {{"type", "Battery"}, {"energy_now", "10"}, {"energy_full", "0"}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the folder BAT1, so a capacity left by one would give the next a level it
    // should not have.
    fs::remove_all(root / "sys");
    for (const auto& [file, text] : c.files) write("sys/class/power_supply/BAT1/" + file, text + "\n");
    auto& device = UIDevice::currentDevice();
    device.setBatteryMonitoringEnabled(true);
    EXPECT_FLOAT_EQ(device.batteryLevel(), c.level);
    device.setBatteryMonitoringEnabled(false);
  }
}

TEST_F(BatteryAndHardwareTest, TheProcessorFrequencyComesFromItsDriverElseFromCpuinfoAndTheBusFrequencyIsUnknown) {
  EXPECT_EQ(SystemControl::hardwareValue(SystemControl::HW_CPU_FREQ), std::nullopt) << "nothing to read";

  // The first processor's line counts: 2445.414 MHz becomes 2,445,414,000 Hz, and the second one's
  // 1200 is passed over.
  write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU\ncpu MHz\t\t: 2445.414\n\nprocessor\t: 1\ncpu MHz\t\t: 1200.000\n");
  EXPECT_EQ(SystemControl::hardwareValue(SystemControl::HW_CPU_FREQ), 2'445'414'000U);

  // The driver's nominal frequency wins; in kHz, and past what 32 bits hold.
  write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "5100000\n");
  EXPECT_EQ(SystemControl::hardwareValue(SystemControl::HW_CPU_FREQ), 5'100'000'000U);
  EXPECT_EQ(SystemControl::hardwareValue(SystemControl::HW_BUS_FREQ), std::nullopt);
  EXPECT_EQ(SystemControl::hardwareValue(99), std::nullopt);

  // The same text goes to both sources, so falling back from the driver to cpuinfo cannot rescue
  // the value. "1e300" and "nan" parse as floating-point numbers, so a successful parse alone is
  // not enough.
  for (const char* hostile : {"", "fast", "-2400000", "2400000 kHz", "1e300", "nan"}) {
    SCOPED_TRACE(hostile);
    write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", std::string(hostile) + "\n");
    write("proc/cpuinfo", std::string("cpu MHz\t\t: ") + hostile + "\n");
    EXPECT_EQ(SystemControl::hardwareValue(SystemControl::HW_CPU_FREQ), std::nullopt);
  }
}
