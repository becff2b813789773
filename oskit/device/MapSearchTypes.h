#pragma once
// What the map service's search speaks: points, places, the parts of an address, and the
// requests and answers of reverse geocoding and keyword search.
#include <optional>
#include <string>
#include <vector>

namespace oskit::device {

struct MapGeoPoint {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const MapGeoPoint&) const = default;
};

struct MapPOI {
  std::string name;
  std::string address;
  MapGeoPoint location;
};

// Each part may be missing from an answer.
struct MapAddressComponent {
  std::optional<std::string> province, city, district, township, neighborhood, building;
};

struct MapReGeocode {
  std::string formattedAddress;
  MapAddressComponent addressComponent;
  std::vector<MapPOI> pois;
};

struct MapReGeocodeSearchRequest {
  MapGeoPoint location;
  bool requireExtension = false;
  double radius = 1000;  // metres, the service's default
};

struct MapReGeocodeSearchResponse {
  std::optional<MapReGeocode> regeocode;
};

struct MapPOIKeywordsSearchRequest {
  std::string keywords;
  std::string city;
  bool cityLimit = false;
  bool requireExtension = false;
  bool requireSubPOIs = false;
  std::optional<int> offset;  // page size; the service's default when not set
  std::optional<int> page;
};

struct MapPOISearchResponse {
  std::vector<MapPOI> pois;
};

}  // namespace oskit::device
