#pragma once
// The reverse geocoder: the app asks for the places at a position; the test answers each waiting
// request (places or a failure) and the completion hears it on the main queue.
#include <json/value.h>

#include <functional>
#include <vector>

#include "oskit/device/CLLocation.h"
#include "oskit/ui/NSError.h"

namespace oskit::device {

// A place; its address dictionary holds keys such as "City", "SubLocality" and "Street".
struct CLPlacemark {
  Json::Value addressDictionary;
};

class CLGeocoder {
 public:
  using Completion = std::function<void(const std::vector<CLPlacemark>& placemarks, const ui::NSError* error)>;

  void reverseGeocodeLocation_completionHandler(const CLLocation& location, Completion completion);

  // Test side: every request of every geocoder waiting so far.
  static std::vector<CLLocation> pendingRequests();
  static void answerPendingRequests(const std::vector<CLPlacemark>& placemarks);
  static void failPendingRequests(const ui::NSError& error);
  static void reset();
};

}  // namespace oskit::device
