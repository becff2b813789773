#pragma once
// The map service's search client: reverse geocoding of a point and keyword search of places.
// Requests wait until the test answers them (places, an empty answer or none); answers reach the
// client's delegate on the main queue. Every request is recorded.
#include <functional>
#include <memory>
#include <vector>

#include "oskit/device/MapSearchTypes.h"

namespace oskit::device {

class MapSearchAPI;

class MapSearchDelegate {
 public:
  virtual ~MapSearchDelegate() = default;
  virtual void onReGeocodeSearchDone_response(const MapReGeocodeSearchRequest& request,
                                              const MapReGeocodeSearchResponse& response) {}
  virtual void onPOISearchDone_response(const MapPOIKeywordsSearchRequest& request,
                                        const MapPOISearchResponse& response) {}
};

class MapSearchAPI : public std::enable_shared_from_this<MapSearchAPI> {
 public:
  static std::shared_ptr<MapSearchAPI> create();

  void setDelegate(std::weak_ptr<MapSearchDelegate> delegate) { delegate_ = std::move(delegate); }
  void reGeocodeSearch(const MapReGeocodeSearchRequest& request);
  void poiKeywordsSearch(const MapPOIKeywordsSearchRequest& request);

  // Test side: the requests of every client, oldest first, and answers to the oldest waiting.
  static std::vector<MapReGeocodeSearchRequest> reGeocodeRequests();
  static std::vector<MapPOIKeywordsSearchRequest> keywordRequests();
  static size_t waitingReGeocodeCount();
  static size_t waitingKeywordCount();
  static bool answerReGeocode(const MapReGeocodeSearchResponse& response);
  static bool answerKeywordSearch(const MapPOISearchResponse& response);
  static void reset();

 private:
  MapSearchAPI() = default;
  std::weak_ptr<MapSearchDelegate> delegate_;
};

}  // namespace oskit::device
