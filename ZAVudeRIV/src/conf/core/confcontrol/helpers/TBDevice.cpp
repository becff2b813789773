/*
 * Reads the system's machine identifier and looks it up in two fixed tables, one giving a display
 * name with model numbers, the other a small class number. Both lookups take the identifier as an
 * argument that defaults to a fresh machine() call, so they can also be asked about another
 * device. The tables are kept apart: a new identifier has to be entered in each, and a miss ends
 * differently, with the identifier itself or with 7.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/TBDevice.h"

#include <sys/utsname.h>

#include <map>

// A failing uname gives an empty text. That matches no entry in either table, so the name is then
// empty as well and the class is 7.
std::string TBDevice::machine() {
  utsname system{};
  return uname(&system) == 0 ? std::string(system.machine) : std::string();
}

std::string TBDevice::deviceString(const std::string& aMachine) {
  static const std::map<std::string, std::string> kNames = {
      {"iPhone1,1", "iPhone 2G (A1203)"},
      {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
      {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
      {"iPhone3,1", "iPhone 4 (A1332)"},
      {"iPhone3,2", "iPhone 4 (A1332)"},
      {"iPhone3,3", "iPhone 4 (A1349)"},
      {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
      {"iPhone5,1", "iPhone 5 (A1428)"},
      {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
      {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
      {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
      {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
      {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
      {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
      {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
      {"iPhone8,1", "iPhone 6s (A1688)"},
      {"iPhone8,2", "iPhone 6s Plus (A1687)"},
      {"iPhone8,4", "iPhone se (A1723)"},
      {"iPod1,1", "iPod Touch 1G (A1213)"},
      {"iPod2,1", "iPod Touch 2G (A1288)"},
      {"iPod3,1", "iPod Touch 3G (A1318)"},
      {"iPod4,1", "iPod Touch 4G (A1367)"},
      {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
      {"iPad1,1", "iPad 1G (A1219/A1337)"},
      {"iPad2,1", "iPad 2 (A1395)"},
      {"iPad2,2", "iPad 2 (A1396)"},
      {"iPad2,3", "iPad 2 (A1397)"},
      {"iPad2,4", "iPad 2 (A1395+New Chip)"},
      {"iPad2,5", "iPad Mini 1G (A1432)"},
      {"iPad2,6", "iPad Mini 1G (A1454)"},
      {"iPad2,7", "iPad Mini 1G (A1455)"},
      {"iPad3,1", "iPad 3 (A1416)"},
      {"iPad3,2", "iPad 3 (A1403)"},
      {"iPad3,3", "iPad 3 (A1430)"},
      {"iPad3,4", "iPad 4 (A1458)"},
      {"iPad3,5", "iPad 4 (A1459)"},
      {"iPad3,6", "iPad 4 (A1460)"},
      {"iPad4,1", "iPad Air (A1474)"},
      {"iPad4,2", "iPad Air (A1475)"},
      {"iPad4,3", "iPad Air (A1476)"},
      {"iPad4,4", "iPad Mini 2G (A1489)"},
      {"iPad4,5", "iPad Mini 2G (A1490)"},
      {"iPad4,6", "iPad Mini 2G (A1491)"},
      {"i386", "iPhone Simulator"},
      {"x86_64", "iPhone Simulator"},
  };
  // The match is exact and case-sensitive: "iPhone3,2" gives "iPhone 4 (A1332)", while "iPhone9,1"
  // has no entry and comes back as "iPhone9,1".
  const auto found = kNames.find(aMachine);
  return found == kNames.end() ? aMachine : found->second;
}

// The classes do not follow the order of the identifiers: "iPhone7,2" is 2 and "iPhone7,1" is 3.
// The iPod, iPad and simulator identifiers that deviceString names have no entry here, so they
// fall into 7.
int TBDevice::getCurrentDeviceModel(const std::string& aMachine) {
  static const std::map<std::string, int> kModels = {
      {"iPhone1,1", 0}, {"iPhone1,2", 0}, {"iPhone2,1", 0}, {"iPhone3,1", 0}, {"iPhone3,2", 0}, {"iPhone3,3", 0},
      {"iPhone4,1", 0}, {"iPhone5,1", 1}, {"iPhone5,2", 1}, {"iPhone5,3", 1}, {"iPhone5,4", 1}, {"iPhone6,1", 1},
      {"iPhone6,2", 1}, {"iPhone7,2", 2}, {"iPhone7,1", 3}, {"iPhone8,1", 4}, {"iPhone8,2", 5}, {"iPhone8,4", 6},
  };
  const auto found = kModels.find(aMachine);
  return found == kModels.end() ? 7 : found->second;
}
