#pragma once
// The device the app runs on: its name and system version. The name is the machine's host
// name; a test may set any of them (an older system version to take an older code path).
#include <string>

namespace oskit::device {

class UIDevice {
 public:
  static UIDevice& currentDevice();

  const std::string& name() const { return name_; }
  const std::string& systemVersion() const { return systemVersion_; }

  // Test side
  void setName(std::string name) { name_ = std::move(name); }
  void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
  void reset();

 private:
  UIDevice() { reset(); }

  std::string name_;
  std::string systemVersion_;
};

}  // namespace oskit::device
