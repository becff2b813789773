#pragma once
// The app's one locator, over the map service's location manager: a one-shot position with its
// address (a location sent into a chat), or continuous positions (a web page asking for one). The
// results go to one receiver at a time, the screen that set itself last. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "ZULPro/common/LocationSuccedDelegate.h"
#include "oskit/device/MapLocationManager.h"
#include "oskit/device/MapLocationManagerDelegate.h"

class LocationManager : public oskit::device::MapLocationManagerDelegate,
                        public std::enable_shared_from_this<LocationManager> {
public:
    static constexpr double kLocationTimeoutSeconds = 6;
    static constexpr double kReGeocodeTimeoutSeconds = 3;

    static std::shared_ptr<LocationManager> shareLocationManager();

    void setLocationSuccedDelegate(std::weak_ptr<LocationSuccedDelegate> receiver) { receiver_ = std::move(receiver); }
    // One position and its address.
    void locAction();
    // Positions with their addresses until cleanUpAction.
    void startUpdatingLocation();
    void cleanUpAction();

    // A new map-service manager for each start, set up as the app wants it.
    void configLocatioinManager();
    void initCompleteBlock();

    const std::shared_ptr<oskit::device::MapLocationManager>& locationManager() const { return locationManager_; }

    void mapLocationManager_didUpdateLocation_reGeocode(
        oskit::device::MapLocationManager& manager, const oskit::device::CLLocation& location,
        const std::optional<oskit::device::MapLocationReGeocode>& reGeocode) override;

private:
    LocationManager() = default;

    std::shared_ptr<oskit::device::MapLocationManager> locationManager_;
    std::weak_ptr<LocationSuccedDelegate> receiver_;
    oskit::device::MapLocationManager::Completion completionBlock_;
};
