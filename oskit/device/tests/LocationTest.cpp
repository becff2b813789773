/*
 * Checks how positions, failures and addresses travel from the static deliver and answer functions
 * to delegates and completion handlers. A delivery only queues the delegate calls, so the tests
 * deliver first, run the main queue and then compare the strings recorded so far.
 */
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "oskit/device/CLLocationManager.h"

using namespace oskit::device;
using namespace oskit::ui;

namespace {
class Receiver : public CLLocationManagerDelegate {
 public:
  // Kept in call order; std::to_string writes six decimals, so 31.5 becomes "31.500000".
  std::vector<std::string> heard;
  void locationManager_didUpdateToLocation_fromLocation(CLLocationManager&, const CLLocation& now,
                                                        const CLLocation& before) override {
    heard.push_back(std::to_string(now.latitude) + " from " + std::to_string(before.latitude));
  }
  void locationManager_didFailWithError(CLLocationManager&, const NSError& error) override {
    heard.push_back("error " + std::to_string(error.code));
  }
};

class LocationTest : public DeviceFixture {};
}  // namespace

TEST_F(LocationTest, PositionsReachOnlyUpdatingManagersInOrder) {
  auto receiver = std::make_shared<Receiver>();
  auto manager = CLLocationManager::create();
  auto idle = CLLocationManager::create();
  manager->setDelegate(receiver);
  // Shares the receiver with the updating manager, so a position reaching this idle one would show
  // up as an extra entry.
  idle->setDelegate(receiver);
  manager->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
  manager->requestWhenInUseAuthorization();
  manager->startUpdatingLocation();

  CLLocationManager::deliverLocation({31.5, 120.25, 65});
  CLLocationManager::deliverLocation({32.0, 120.25, 65});
  CLLocationManager::deliverFailure({"location", 1, "denied"});
  EXPECT_TRUE(receiver->heard.empty());
  runMainQueue();
  // The first update has no earlier position and reports 0 as the old latitude; the second reports
  // the 31.5 before it.
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"31.500000 from 0.000000", "32.000000 from 31.500000",
                                                       "error 1"}));
  EXPECT_EQ(manager->authorizationRequestCount(), 1);
  EXPECT_EQ(manager->desiredAccuracy(), 100);

  manager->stopUpdatingLocation();
  CLLocationManager::deliverLocation({33.0, 120.25, 65});
  runMainQueue();
  EXPECT_EQ(receiver->heard.size(), 3u);
  // Counts managers that exist, not those that update: the stopped one and the idle one make 2.
  EXPECT_EQ(CLLocationManager::liveManagerCount(), 2u);
  idle.reset();
  EXPECT_EQ(CLLocationManager::liveManagerCount(), 1u);
}

TEST_F(LocationTest, GeocoderAnswersEveryWaitingRequestOnce) {
  CLGeocoder geocoder;
  std::vector<std::string> heard;
  auto completion = [&](const std::vector<CLPlacemark>& places, const NSError* error) {
    // The error is tested first and the empty list next, so places[0] is read only when there is a
    // place.
    heard.push_back(error ? "error" : places.empty() ? "none" : places[0].addressDictionary["City"].asString());
  };
  geocoder.reverseGeocodeLocation_completionHandler({31.5, 120.25, 10}, completion);
  geocoder.reverseGeocodeLocation_completionHandler({31.6, 120.25, 10}, completion);
  ASSERT_EQ(CLGeocoder::pendingRequests().size(), 2u);
  EXPECT_EQ(CLGeocoder::pendingRequests()[1].latitude, 31.6);
  CLPlacemark place;
  place.addressDictionary["City"] = "Suzhou";
  // One answer serves both waiting requests, hence "Suzhou" twice.
  CLGeocoder::answerPendingRequests({place});
  EXPECT_TRUE(CLGeocoder::pendingRequests().empty());
  geocoder.reverseGeocodeLocation_completionHandler({0, 0, -1}, completion);
  // The failure takes the third request off the waiting list, so the empty answer after it adds no
  // "none".
  CLGeocoder::failPendingRequests({"geocode", 8, "no result"});
  CLGeocoder::answerPendingRequests({});  // nothing waits any more
  runMainQueue();
  EXPECT_EQ(heard, (std::vector<std::string>{"Suzhou", "Suzhou", "error"}));
}
