#include "oskit/device/UIDevice.h"

#include <unistd.h>

#include <climits>

#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/Uuid.h"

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
  systemName_ = "iOS";
  systemVersion_ = "12.0";
  identifierForVendor_ = oskit::Uuid::v4Text();
  proximityMonitoring_ = false;
  proximityState_ = false;
  orientation_ = UIDeviceOrientation::unknown;
}

void UIDevice::setOrientation(UIDeviceOrientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  oskit::NotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification);
}

void UIDevice::setProximityState(bool near) {
  if (!proximityMonitoring_ || near == proximityState_) return;
  proximityState_ = near;
  oskit::NotificationCenter::defaultCenter().post(UIDeviceProximityStateDidChangeNotification);
}

}  // namespace oskit::device
