#pragma once
// A second locator straight on the platform's location services and reverse geocoder: one
// position per getGps, with an address of city, district and street. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "oskit/device/CLGeocoder.h"
#include "oskit/device/CLLocationManager.h"
#include "oskit/device/CLLocationManagerDelegate.h"

class GpsManager : public oskit::device::CLLocationManagerDelegate, public std::enable_shared_from_this<GpsManager> {
public:
    // (address, latitude, longitude, horizontal accuracy in metres); ("", 0, 0, -1) on failure.
    using GpsCallback = std::function<void(const std::string& address, double latitude, double longitude, double accuracy)>;

    static std::shared_ptr<GpsManager> sharedInstance();
    static void getGpsShared(GpsCallback callback) { sharedInstance()->getGps(std::move(callback)); }
    static void stopGpsShared() { sharedInstance()->stopGps(); }

    void getGps(GpsCallback callback);
    void stopGps();

    const std::shared_ptr<oskit::device::CLLocationManager>& manager() const { return manager_; }

    void locationManager_didUpdateToLocation_fromLocation(oskit::device::CLLocationManager& manager,
                                                          const oskit::device::CLLocation& newLocation,
                                                          const oskit::device::CLLocation& oldLocation) override;
    void locationManager_didFailWithError(oskit::device::CLLocationManager& manager, const oskit::ui::NSError& error) override;

private:
    GpsManager() = default;
    void reportFailure();

    std::shared_ptr<oskit::device::CLLocationManager> manager_ = oskit::device::CLLocationManager::create();
    oskit::device::CLGeocoder geocoder_;
    GpsCallback saveGpsCallback_;
};
