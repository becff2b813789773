/*
 * Serves one-shot position requests and continuous updates from the same device location manager.
 * A request waits for a position, may then wait for its address, and ends in finishRequest, which
 * calls the completion. Starting, finishing or stopping a request changes generation_, so a
 * time-out or address answer carrying an older number does nothing. Continuous updates skip that
 * bookkeeping and go to the delegate, and a single position can serve both.
 */
#include "oskit/device/MapLocationManager.h"

#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

namespace {
constexpr const char* kLocationTimer = "locationTimeout";
constexpr const char* kReGeocodeTimer = "reGeocodeTimeout";

// Fractions of a millisecond are cut off: 0.0015 seconds gives 1.
std::int64_t millis(double seconds) { return static_cast<std::int64_t>(seconds * 1000); }

// Joins the address lines and skips entries that are not strings: "A", 5, "B" gives "A B". Without
// lines a value is still returned, which differs from the nullopt used when no place was found.
std::optional<MapLocationReGeocode> reGeocodeOf(const CLPlacemark& place) {
  const Json::Value& lines = place.addressDictionary["FormattedAddressLines"];
  MapLocationReGeocode reGeocode;
  if (lines.isArray() && !lines.empty()) {
    std::string address;
    for (const auto& line : lines) {
      if (!line.isString()) continue;
      address += (address.empty() ? "" : " ") + line.asString();
    }
    reGeocode.formattedAddress = address;
  }
  return reGeocode;
}
}  // namespace

std::shared_ptr<MapLocationManager> MapLocationManager::create() {
  std::shared_ptr<MapLocationManager> manager(new MapLocationManager());
  // Done here and not in the constructor, because the shared pointer to the manager must exist
  // first.
  manager->location_->setDelegate(std::static_pointer_cast<CLLocationManagerDelegate>(manager));
  return manager;
}

MapLocationManager::MapLocationManager() = default;

MapLocationManager::~MapLocationManager() { MainQueue::cancelAllPerforms(this); }

void MapLocationManager::requestLocationWithReGeocode_completionBlock(bool withReGeocode, Completion completion) {
  // Removes the timers of a request being replaced; its completion is overwritten below without
  // being called.
  MainQueue::cancelAllPerforms(this);
  std::uint64_t generation = ++generation_;
  completion_ = std::move(completion);
  requestWithReGeocode_ = withReGeocode;
  awaitingLocation_ = true;
  location_->startUpdatingLocation();
  std::weak_ptr<MapLocationManager> weak = weak_from_this();
  MainQueue::performAfter(this, kLocationTimer, millis(locationTimeout_), [weak, generation] {
    auto self = weak.lock();
    if (!self || self->generation_ != generation) return;
    ui::NSError error{kErrorDomain, kLocationTimedOut, "location timed out"};
    self->finishRequest(std::nullopt, std::nullopt, &error);
  });
}

void MapLocationManager::startUpdatingLocation() {
  continuous_ = true;
  location_->startUpdatingLocation();
}

void MapLocationManager::stopUpdatingLocation() {
  continuous_ = false;
  completion_ = nullptr;
  // Makes an address look-up still under way for the one-shot request come to nothing.
  ++generation_;
  MainQueue::cancelAllPerforms(this);
  location_->stopUpdatingLocation();
}

void MapLocationManager::locationManager_didUpdateToLocation_fromLocation(CLLocationManager&,
                                                                          const CLLocation& location, const CLLocation&) {
  // Keeps the manager alive to the end of the call, even if a completion or delegate drops the
  // last outside reference.
  auto keep = shared_from_this();
  if (completion_ && awaitingLocation_) answerRequestWith(location);
  // Tested after the request is answered, so a completion that stops continuous updates takes
  // effect for this position too.
  if (!continuous_) return;
  if (!continuousReGeocode_) {
    updateDelegate(location, std::nullopt);
    return;
  }
  std::weak_ptr<MapLocationManager> weak = weak_from_this();
  lookUpAddress(location, [weak, location](const std::optional<MapLocationReGeocode>& reGeocode, const ui::NSError*) {
    // Updates may have been stopped while the address was being looked up.
    if (auto self = weak.lock(); self && self->continuous_) self->updateDelegate(location, reGeocode);
  });
}

void MapLocationManager::locationManager_didFailWithError(CLLocationManager&, const ui::NSError& error) {
  auto keep = shared_from_this();
  // A location error during the address look-up is ignored, as the position is already known.
  if (completion_ && awaitingLocation_) finishRequest(std::nullopt, std::nullopt, &error);
}

void MapLocationManager::answerRequestWith(const CLLocation& location) {
  // Later positions must not answer the same request again while its address is looked up.
  awaitingLocation_ = false;
  MainQueue::cancelPerform(this, kLocationTimer);
  if (!requestWithReGeocode_) {
    finishRequest(location, std::nullopt, nullptr);
    return;
  }
  std::uint64_t generation = generation_;
  std::weak_ptr<MapLocationManager> weak = weak_from_this();
  // Set before the look-up starts, so that finishRequest can cancel it however soon the answer
  // comes. On a time-out the position found is still handed over, together with the error.
  MainQueue::performAfter(this, kReGeocodeTimer, millis(reGeocodeTimeout_), [weak, generation, location] {
    auto self = weak.lock();
    if (!self || self->generation_ != generation) return;
    ui::NSError error{kErrorDomain, kReGeocodeTimedOut, "reverse geocoding timed out"};
    self->finishRequest(location, std::nullopt, &error);
  });
  lookUpAddress(location, [weak, generation, location](const std::optional<MapLocationReGeocode>& reGeocode,
                                                       const ui::NSError* error) {
    auto self = weak.lock();
    if (!self || self->generation_ != generation) return;  // timed out, stopped or replaced
    self->finishRequest(location, reGeocode, error);
  });
}

void MapLocationManager::lookUpAddress(
    const CLLocation& location,
    std::function<void(const std::optional<MapLocationReGeocode>&, const ui::NSError*)> done) {
  geocoder_.reverseGeocodeLocation_completionHandler(
      location, [done = std::move(done)](const std::vector<CLPlacemark>& places, const ui::NSError* error) {
        // An empty result without an error reaches the caller as no address and a null error.
        if (error || places.empty()) done(std::nullopt, error);
        else done(reGeocodeOf(places.front()), nullptr);
      });
}

void MapLocationManager::finishRequest(const std::optional<CLLocation>& location,
                                       const std::optional<MapLocationReGeocode>& reGeocode, const ui::NSError* error) {
  // The request is cleared before its completion runs, so the completion can start a new request
  // without this one wiping its state or timers.
  Completion completion = std::move(completion_);
  completion_ = nullptr;
  ++generation_;
  MainQueue::cancelAllPerforms(this);
  // Continuous updates still need the device's location manager running.
  if (!continuous_) location_->stopUpdatingLocation();
  if (completion) completion(location, reGeocode, error);
}

void MapLocationManager::updateDelegate(const CLLocation& location,
                                        const std::optional<MapLocationReGeocode>& reGeocode) {
  if (auto delegate = delegate_.lock()) delegate->mapLocationManager_didUpdateLocation_reGeocode(*this, location, reGeocode);
}

}  // namespace oskit::device
