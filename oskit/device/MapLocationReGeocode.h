#pragma once
// The address the map service found for a position.
#include <optional>
#include <string>

namespace oskit::device {

struct MapLocationReGeocode {
  std::optional<std::string> formattedAddress;
};

}  // namespace oskit::device
