// The device model texts of the conference reports.
#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/TBDevice.h"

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

}  // namespace tb_device_test
