#pragma once
#include <optional>

#include "oskit/device/CLLocation.h"
#include "oskit/device/MapLocationReGeocode.h"

namespace oskit::device {

class MapLocationManager;

class MapLocationManagerDelegate {
 public:
  virtual ~MapLocationManagerDelegate() = default;
  // A position of continuous locating, with its address when locating with reverse geocoding
  // found one.
  virtual void mapLocationManager_didUpdateLocation_reGeocode(MapLocationManager& manager, const CLLocation& location,
                                                              const std::optional<MapLocationReGeocode>& reGeocode) {}
};

}  // namespace oskit::device
