#pragma once
// A location manager of the app. The device's position comes from the test: every manager that
// is updating hears it (or the failure) through its delegate on the main queue.
#include <memory>
#include <optional>

#include "oskit/device/CLLocation.h"
#include "oskit/device/CLLocationManagerDelegate.h"

namespace oskit::device {

enum class CLAuthorizationStatus { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

class CLLocationManager : public std::enable_shared_from_this<CLLocationManager> {
 public:
  static std::shared_ptr<CLLocationManager> create();
  ~CLLocationManager();

  void setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
  void requestWhenInUseAuthorization() { ++authorizationRequests_; }
  void startUpdatingLocation() { updating_ = true; }
  void stopUpdatingLocation() { updating_ = false; }
  bool isUpdatingLocation() const { return updating_; }
  int authorizationRequestCount() const { return authorizationRequests_; }

  // The device's location service switch and the app's permission; a test sets them.
  static bool locationServicesEnabled();
  static CLAuthorizationStatus authorizationStatus();
  static void setLocationServicesEnabled(bool on);
  static void setAuthorizationStatus(CLAuthorizationStatus status);

  // Test side: the device moved to a position, or locating failed.
  static void deliverLocation(const CLLocation& location);
  static void deliverFailure(const ui::NSError& error);
  // The number of managers that exist (tests check that screens let theirs go).
  static size_t liveManagerCount();

 private:
  CLLocationManager() = default;

  std::weak_ptr<CLLocationManagerDelegate> delegate_;
  double desiredAccuracy_ = kCLLocationAccuracyBest;
  bool updating_ = false;
  int authorizationRequests_ = 0;
  std::optional<CLLocation> lastLocation_;
};

}  // namespace oskit::device
