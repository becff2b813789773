/*
 * Drives the map service's location manager in two ways and hands both kinds of result to
 * receiver_. locAction asks for a single position and gets it through completionBlock_;
 * startUpdatingLocation gets repeated positions through the delegate method. Each start builds and
 * configures a new manager first. The receiver is held weakly and looked up when a result arrives,
 * so a screen that has gone is skipped.
 */
#include "ZULPro/common/LocationManager.h"

#include "oskit/ui/NSError.h"

using oskit::device::CLLocation;
using oskit::device::MapLocationReGeocode;

// Never destroyed: at exit the device's services may already be gone.
std::shared_ptr<LocationManager> LocationManager::shareLocationManager()
{
    static const auto* shared = new std::shared_ptr<LocationManager>(new LocationManager());
    return *shared;
}

void LocationManager::configLocatioinManager()
{
    locationManager_ = oskit::device::MapLocationManager::create();
    // weak_from_this yields a usable pointer only because shareLocationManager keeps this object
    // in a shared_ptr.
    locationManager_->setDelegate(weak_from_this());
    locationManager_->setDesiredAccuracy(oskit::device::kCLLocationAccuracyHundredMeters);
    // Keeps the system from pausing updates by itself, for instance when the device stays still.
    locationManager_->setPausesLocationUpdatesAutomatically(false);
    locationManager_->setLocationTimeout(kLocationTimeoutSeconds);
    locationManager_->setReGeocodeTimeout(kReGeocodeTimeoutSeconds);
}

// A failure reaches the receiver as neither position nor address.
void LocationManager::initCompleteBlock()
{
    // The block is stored in this object, so capturing a shared_ptr to it would make a cycle; the
    // weak pointer avoids that.
    std::weak_ptr<LocationManager> weak = weak_from_this();
    completionBlock_ = [weak](const std::optional<CLLocation>& location, const std::optional<MapLocationReGeocode>& reGeocode,
                              const oskit::ui::NSError* error) {
        auto self = weak.lock();
        if (!self) return;
        auto receiver = self->receiver_.lock();
        if (!receiver) return;
        // An error object with code 0 does not count as a failure, and its result is passed on.
        if (error && error->code != 0) {
            receiver->getUserLocation_andLocationInfo(std::nullopt, std::nullopt);
            return;
        }
        // A position without an address still reaches the receiver here, with the address absent,
        // whereas the continuous path drops it.
        receiver->getUserLocation_andLocationInfo(location, reGeocode ? reGeocode->formattedAddress : std::nullopt);
    };
}

void LocationManager::locAction()
{
    // Configuration has to come first, since it creates the manager the request is made on; the
    // block must likewise exist before it is passed along.
    configLocatioinManager();
    initCompleteBlock();
    locationManager_->requestLocationWithReGeocode_completionBlock(true, completionBlock_);
}

void LocationManager::startUpdatingLocation()
{
    configLocatioinManager();
    // Addresses have to be asked for here because the delegate method ignores updates that come
    // without one.
    locationManager_->setLocatingWithReGeocode(true);
    locationManager_->startUpdatingLocation();
}

void LocationManager::cleanUpAction()
{
    // There is no manager before the first start, so cleaning up early does nothing.
    if (!locationManager_) return;
    locationManager_->stopUpdatingLocation();
    // Clearing the delegate keeps updates still under way from reaching the receiver after the
    // stop.
    locationManager_->setDelegate({});
}

// Positions without an address are not passed on; one whose address has no text gets "".
void LocationManager::mapLocationManager_didUpdateLocation_reGeocode(oskit::device::MapLocationManager&,
                                                                     const CLLocation& location,
                                                                     const std::optional<MapLocationReGeocode>& reGeocode)
{
    if (!reGeocode) return;
    if (auto receiver = receiver_.lock())
        receiver->getUserLocation_andLocationInfo(location, reGeocode->formattedAddress.value_or(""));
}
