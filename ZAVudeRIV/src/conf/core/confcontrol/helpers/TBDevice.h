#pragma once
// The device's model as the conference reports name it: the marketing name of the machine
// identifier, and a coarse model class.
#include <string>

class TBDevice {
 public:
  // The machine identifier of this device (the system's machine name).
  static std::string machine();
  // The name of the identifier; an unknown identifier as it is.
  static std::string deviceString(const std::string& aMachine = machine());
  // 0 to 6 for the known phone generations, 7 for anything else.
  static int getCurrentDeviceModel(const std::string& aMachine = machine());
};
