#pragma once

#include <optional>
#include <string>

#include "oskit/device/CLLocation.h"

// The screen that receives the positions of the shared location manager.
class LocationSuccedDelegate {
public:
    virtual ~LocationSuccedDelegate() = default;
    // The position with its one-line address; both absent when locating failed.
    virtual void getUserLocation_andLocationInfo(const std::optional<oskit::device::CLLocation>& location,
                                                 const std::optional<std::string>& address) {}
};
