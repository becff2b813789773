/*
 * Keeps one log of searches for the whole process, shared by all clients. A search call records
 * its request and also queues it with a weak reference to its client. An answer call takes the
 * oldest queued request of its kind, whichever client made it, and posts the response to the main
 * queue, where client and delegate are looked up.
 */
#include "oskit/device/MapSearchAPI.h"

#include <deque>

#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

namespace {

template <class Request>
struct Waiting {
  std::weak_ptr<MapSearchAPI> client;
  Request request;
};

struct SearchLog {
  std::vector<MapReGeocodeSearchRequest> reGeocodes;
  std::vector<MapPOIKeywordsSearchRequest> keywords;
  std::deque<Waiting<MapReGeocodeSearchRequest>> waitingReGeocodes;
  std::deque<Waiting<MapPOIKeywordsSearchRequest>> waitingKeywords;
};

SearchLog& log() {
  static SearchLog searches;
  return searches;
}

}  // namespace

// The constructor is private, out of reach of std::make_shared. Clients must be owned by a
// shared_ptr, or weak_from_this() in the searches yields an empty reference and no answer arrives.
std::shared_ptr<MapSearchAPI> MapSearchAPI::create() { return std::shared_ptr<MapSearchAPI>(new MapSearchAPI()); }

void MapSearchAPI::reGeocodeSearch(const MapReGeocodeSearchRequest& request) {
  log().reGeocodes.push_back(request);
  log().waitingReGeocodes.push_back({weak_from_this(), request});
}

void MapSearchAPI::poiKeywordsSearch(const MapPOIKeywordsSearchRequest& request) {
  log().keywords.push_back(request);
  log().waitingKeywords.push_back({weak_from_this(), request});
}

std::vector<MapReGeocodeSearchRequest> MapSearchAPI::reGeocodeRequests() { return log().reGeocodes; }
std::vector<MapPOIKeywordsSearchRequest> MapSearchAPI::keywordRequests() { return log().keywords; }
size_t MapSearchAPI::waitingReGeocodeCount() { return log().waitingReGeocodes.size(); }
size_t MapSearchAPI::waitingKeywordCount() { return log().waitingKeywords.size(); }

bool MapSearchAPI::answerReGeocode(const MapReGeocodeSearchResponse& response) {
  if (log().waitingReGeocodes.empty()) return false;
  // Copied, since pop_front() destroys the element that front() refers to.
  auto waiting = log().waitingReGeocodes.front();
  log().waitingReGeocodes.pop_front();
  MainQueue::async([waiting, response] {
    // Locked only when the block runs: if the client or its delegate is gone by then, the answer
    // is dropped, although the call that posted it returned true.
    auto client = waiting.client.lock();
    auto delegate = client ? client->delegate_.lock() : nullptr;
    if (delegate) delegate->onReGeocodeSearchDone_response(waiting.request, response);
  });
  return true;
}

bool MapSearchAPI::answerKeywordSearch(const MapPOISearchResponse& response) {
  if (log().waitingKeywords.empty()) return false;
  auto waiting = log().waitingKeywords.front();
  log().waitingKeywords.pop_front();
  MainQueue::async([waiting, response] {
    auto client = waiting.client.lock();
    auto delegate = client ? client->delegate_.lock() : nullptr;
    if (delegate) delegate->onPOISearchDone_response(waiting.request, response);
  });
  return true;
}

// Answers already posted carry their own copies and are still delivered.
void MapSearchAPI::reset() { log() = SearchLog(); }

}  // namespace oskit::device
