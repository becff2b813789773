/*
 * Collects the requests of all geocoders in one list until a test answers or fails them together.
 * Each completion then runs as a main-queue task of its own.
 */
#include "oskit/device/CLGeocoder.h"

#include <optional>

#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

namespace {
struct Request {
  CLLocation location;
  CLGeocoder::Completion completion;
};

std::vector<Request>& waiting() {
  static std::vector<Request> requests;
  return requests;
}

void answerAll(const std::vector<CLPlacemark>& placemarks, const std::optional<ui::NSError>& error) {
  auto requests = std::move(waiting());
  // A moved-from vector has no guaranteed content, so it is emptied before new requests join.
  waiting().clear();
  for (auto& request : requests)
    MainQueue::async([completion = std::move(request.completion), placemarks, error] {
      // The pointer refers to the task's own copy of the error, so a completion must not keep it.
      completion(placemarks, error ? &*error : nullptr);
    });
}
}  // namespace

void CLGeocoder::reverseGeocodeLocation_completionHandler(const CLLocation& location, Completion completion) {
  // A request without a completion is dropped and never shows as pending.
  if (completion) waiting().push_back({location, std::move(completion)});
}

std::vector<CLLocation> CLGeocoder::pendingRequests() {
  std::vector<CLLocation> locations;
  for (const auto& request : waiting()) locations.push_back(request.location);
  return locations;
}

void CLGeocoder::answerPendingRequests(const std::vector<CLPlacemark>& placemarks) { answerAll(placemarks, std::nullopt); }
void CLGeocoder::failPendingRequests(const ui::NSError& error) { answerAll({}, error); }
void CLGeocoder::reset() { waiting().clear(); }

}  // namespace oskit::device
