#pragma once
// The device the app runs on: its name, system name and version and how it is held. The name is the
// machine's host name; a test may set any of them (an older system version to take an older
// code path).
#include <memory>
#include <string>

#include "oskit/device/UIDeviceOrientation.h"
#include "oskit/foundation/Timer.h"

namespace oskit::device {

class UIDevice {
 public:
  static UIDevice& currentDevice();

  const std::string& name() const { return name_; }
  const std::string& systemName() const { return systemName_; }
  const std::string& systemVersion() const { return systemVersion_; }
  // The kind of device, and the same in the user's language.
  const std::string& model() const { return model_; }
  const std::string& localizedModel() const { return model_; }
  // This installation's identifier (a UUID text), the same for the life of the process.
  const std::string& identifierForVendor() const { return identifierForVendor_; }
  // Proximity sensor: monitoring is switched on by the app, the state is set by a test and
  // announced as UIDeviceProximityStateDidChangeNotification while monitoring is on.
  static constexpr const char* UIDeviceProximityStateDidChangeNotification = "UIDeviceProximityStateDidChangeNotification";
  bool isProximityMonitoringEnabled() const { return proximityMonitoring_; }
  void setProximityMonitoringEnabled(bool on) { proximityMonitoring_ = on; }
  bool proximityState() const { return proximityState_; }
  // How the phone is held: unknown until a test turns it, so the camera sees its scene upright
  // whichever way the screen is turned. A turn is announced as
  // UIDeviceOrientationDidChangeNotification.
  static constexpr const char* UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
  UIDeviceOrientation orientation() const { return orientation_; }
  // Battery: the level of the first battery the power supply class lists (SystemFiles), from 0 to
  // 1; -1 while monitoring is off or where the device has no battery. While monitoring is on the
  // level is checked every minute and a change since the last check is announced as
  // UIDeviceBatteryLevelDidChangeNotification on the main run loop.
  static constexpr const char* UIDeviceBatteryLevelDidChangeNotification = "UIDeviceBatteryLevelDidChangeNotification";
  static constexpr std::int64_t kBatteryCheckMillis = 60'000;
  bool isBatteryMonitoringEnabled() const { return batteryCheck_ != nullptr; }
  void setBatteryMonitoringEnabled(bool on);
  float batteryLevel() const;

  // Test side
  void setName(std::string name) { name_ = std::move(name); }
  void setSystemName(std::string name) { systemName_ = std::move(name); }
  void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
  void setIdentifierForVendor(std::string identifier) { identifierForVendor_ = std::move(identifier); }
  void setProximityState(bool near);
  void setOrientation(UIDeviceOrientation orientation);
  void reset();

 private:
  UIDevice() { reset(); }
  void checkBattery();

  std::string name_;
  std::string systemName_;
  std::string systemVersion_;
  std::string model_ = "iPhone";
  std::string identifierForVendor_;
  bool proximityMonitoring_ = false;
  bool proximityState_ = false;
  UIDeviceOrientation orientation_ = UIDeviceOrientation::unknown;
  float checkedBatteryLevel_ = -1;
  std::unique_ptr<oskit::Timer> batteryCheck_;
};

}  // namespace oskit::device
