#include "oskit/device/UIDevice.h"

#include <unistd.h>

#include <climits>

namespace oskit::device {

namespace {
std::string hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}
}  // namespace

UIDevice& UIDevice::currentDevice() {
  static UIDevice device;
  return device;
}

void UIDevice::reset() {
  name_ = hostName();
  systemVersion_ = "12.0";
}

}  // namespace oskit::device
