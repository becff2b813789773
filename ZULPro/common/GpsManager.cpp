/*
 * Answers a position request through a single saved callback. getGps stores the callback and
 * starts the location manager; the first update stops it again and goes to the reverse geocoder,
 * whose completion joins the address and calls back. Errors and empty geocoder results take the
 * same callback with the failure values. The callback stays saved after it has run, and a later
 * getGps replaces it.
 */
#include "ZULPro/common/GpsManager.h"

using oskit::device::CLLocation;
using oskit::device::CLPlacemark;

namespace {
// City, district and street run together, each only when the geocoder gave a real one.
std::string addressOf(const CLPlacemark& place)
{
    // A missing key reads as a JSON null, which isString rejects, so it adds nothing. City "A",
    // SubLocality "null" and Street "B" give "AB", with no separator.
    std::string address;
    for (const char* key : {"City", "SubLocality", "Street"}) {
        const Json::Value& part = place.addressDictionary[key];
        if (part.isString() && part.asString() != "null") address += part.asString();
    }
    return address;
}
} // namespace

// Never destroyed: at exit the device's services may already be gone.
std::shared_ptr<GpsManager> GpsManager::sharedInstance()
{
    // The delegate is set here and not in the constructor because it needs the shared_ptr that
    // owns the object, which exists only once construction is over.
    static const auto* shared = [] {
        auto* made = new std::shared_ptr<GpsManager>(new GpsManager());
        (*made)->manager_->setDelegate(*made);
        (*made)->manager_->setDesiredAccuracy(oskit::device::kCLLocationAccuracyBest);
        (*made)->manager_->requestWhenInUseAuthorization();
        return made;
    }();
    return *shared;
}

void GpsManager::getGps(GpsCallback callback)
{
    saveGpsCallback_ = std::move(callback);
    // Stopping first makes each request a fresh start, even when updates are already running.
    manager_->stopUpdatingLocation();
    manager_->startUpdatingLocation();
}

void GpsManager::stopGps()
{
    manager_->stopUpdatingLocation();
}

void GpsManager::locationManager_didUpdateToLocation_fromLocation(oskit::device::CLLocationManager&,
                                                                  const CLLocation& newLocation, const CLLocation&)
{
    // Stopping at the first update is what limits a request to one position; without it, further
    // updates would each start a geocoding and call back again.
    stopGps();
    // The completion holds a weak reference, so a pending geocoding does not keep the manager
    // alive. Position and accuracy are captured by value because newLocation is only a reference
    // passed to this call.
    std::weak_ptr<GpsManager> weak = weak_from_this();
    const double accuracy = newLocation.horizontalAccuracy;
    const CLLocation position{newLocation.latitude, newLocation.longitude};
    geocoder_.reverseGeocodeLocation_completionHandler(
        position, [weak, position, accuracy](const std::vector<CLPlacemark>& placemarks, const oskit::ui::NSError*) {
            auto self = weak.lock();
            if (!self || !self->saveGpsCallback_) return;
            if (placemarks.empty()) {
                self->reportFailure();
                self->stopGps();
                return;
            }
            self->saveGpsCallback_(addressOf(placemarks.front()), position.latitude, position.longitude, accuracy);
        });
}

void GpsManager::locationManager_didFailWithError(oskit::device::CLLocationManager&, const oskit::ui::NSError&)
{
    reportFailure();
}

void GpsManager::reportFailure()
{
    // An accuracy of -1 tells a failure apart from a real position at 0, 0.
    if (saveGpsCallback_) saveGpsCallback_("", 0, 0, -1);
}
