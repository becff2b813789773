// The device model texts of the conference reports and the device's printout.
#include <gtest/gtest.h>

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/TBDevice.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/UIDeviceDeviceInfo.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIScreen.h"

namespace tb_device_test {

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
  EXPECT_EQ(made.size(), 36u);
  EXPECT_EQ(defaults->stringForKey(UIDeviceDeviceInfo::kUUIDKey), made);
  EXPECT_EQ(UIDeviceDeviceInfo::getUUID(), made);
  defaults->setString(UIDeviceDeviceInfo::kUUIDKey, "kept");
  EXPECT_EQ(UIDeviceDeviceInfo::getUUID(), "kept");

  oskit::ui::UIScreen::mainScreen().setSize({667, 375}, 2);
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
  oskit::UserDefaults::setStandard(nullptr);
}

}  // namespace tb_device_test
