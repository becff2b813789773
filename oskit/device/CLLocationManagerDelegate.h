/*
 * Lets an object hear a location manager's positions and failures; both callbacks do nothing by
 * default, so a delegate overrides just those it needs.
 */
#pragma once
#include "oskit/device/CLLocation.h"
#include "oskit/ui/NSError.h"

namespace oskit::device {

// Declared only, since the manager's header includes this one.
class CLLocationManager;

class CLLocationManagerDelegate {
 public:
  virtual ~CLLocationManagerDelegate() = default;
  virtual void locationManager_didUpdateToLocation_fromLocation(CLLocationManager& manager, const CLLocation& newLocation,
                                                                const CLLocation& oldLocation) {}
  virtual void locationManager_didFailWithError(CLLocationManager& manager, const ui::NSError& error) {}
};

}  // namespace oskit::device
