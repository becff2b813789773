#pragma once
// The map service's location manager, on the device's location manager and geocoder: a one-shot
// request (a position, then optionally its address, each within its time-out on the clock; the
// completion gets what was found and the error that ended it) or continuous updates to the
// delegate. The address is the first place's "FormattedAddressLines"
// joined by blanks. Everything is reported on the main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "oskit/device/CLGeocoder.h"
#include "oskit/device/CLLocationManager.h"
#include "oskit/device/MapLocationManagerDelegate.h"

namespace oskit::device {

class MapLocationManager : public CLLocationManagerDelegate, public std::enable_shared_from_this<MapLocationManager> {
 public:
  using Completion = std::function<void(const std::optional<CLLocation>& location,
                                        const std::optional<MapLocationReGeocode>& reGeocode, const ui::NSError* error)>;
  // Error codes of the service's own failures.
  static constexpr long kLocationTimedOut = 4;
  static constexpr long kReGeocodeTimedOut = 5;
  static constexpr const char* kErrorDomain = "MapLocationErrorDomain";

  static std::shared_ptr<MapLocationManager> create();
  ~MapLocationManager() override;

  void setDelegate(std::weak_ptr<MapLocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  double desiredAccuracy() const { return location_->desiredAccuracy(); }
  void setDesiredAccuracy(double metres) { location_->setDesiredAccuracy(metres); }
  bool pausesLocationUpdatesAutomatically() const { return pauses_; }
  void setPausesLocationUpdatesAutomatically(bool on) { pauses_ = on; }
  double locationTimeout() const { return locationTimeout_; }
  void setLocationTimeout(double seconds) { locationTimeout_ = seconds; }
  double reGeocodeTimeout() const { return reGeocodeTimeout_; }
  void setReGeocodeTimeout(double seconds) { reGeocodeTimeout_ = seconds; }
  bool locatingWithReGeocode() const { return continuousReGeocode_; }
  void setLocatingWithReGeocode(bool on) { continuousReGeocode_ = on; }

  // One position (and its address when asked); a request still waiting is replaced.
  void requestLocationWithReGeocode_completionBlock(bool withReGeocode, Completion completion);
  void startUpdatingLocation();
  // Ends continuous updates and a one-shot request still waiting (its completion is not called).
  void stopUpdatingLocation();

  void locationManager_didUpdateToLocation_fromLocation(CLLocationManager& manager, const CLLocation& newLocation,
                                                        const CLLocation& oldLocation) override;
  void locationManager_didFailWithError(CLLocationManager& manager, const ui::NSError& error) override;

 private:
  MapLocationManager();
  void answerRequestWith(const CLLocation& location);
  void lookUpAddress(const CLLocation& location, std::function<void(const std::optional<MapLocationReGeocode>&,
                                                                    const ui::NSError*)> done);
  void finishRequest(const std::optional<CLLocation>& location, const std::optional<MapLocationReGeocode>& reGeocode,
                     const ui::NSError* error);
  void updateDelegate(const CLLocation& location, const std::optional<MapLocationReGeocode>& reGeocode);

  std::shared_ptr<CLLocationManager> location_ = CLLocationManager::create();
  CLGeocoder geocoder_;
  std::weak_ptr<MapLocationManagerDelegate> delegate_;
  bool pauses_ = true;
  double locationTimeout_ = 10;
  double reGeocodeTimeout_ = 5;
  bool continuousReGeocode_ = false;
  bool continuous_ = false;
  // The one-shot request waiting, if any; a generation tells late answers of an older one apart.
  Completion completion_;
  bool requestWithReGeocode_ = false;
  bool awaitingLocation_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace oskit::device
