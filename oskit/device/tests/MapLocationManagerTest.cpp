/*
 * Drives a manager that joins two steps, finding a position and then looking up its address, once
 * per request through a completion block or continuously through a delegate. Positions and
 * failures enter at CLLocationManager and addresses at CLGeocoder, with the main queue run in
 * between, because the lookup starts only once the position has been handled there. Time-outs are
 * stepped with advance, so no test really waits. Outcomes are kept as strings in order, so a lost,
 * doubled or misplaced callback changes the list.
 */
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "oskit/device/MapLocationManager.h"

using namespace oskit::device;
using namespace oskit::ui;

namespace {
class Updates : public MapLocationManagerDelegate {
 public:
  std::vector<std::string> heard;
  // Tells two cases apart: no reGeocode at all gives "no result", while one without an address
  // gives "no address".
  void mapLocationManager_didUpdateLocation_reGeocode(MapLocationManager&, const CLLocation& location,
                                                      const std::optional<MapLocationReGeocode>& reGeocode) override {
    heard.push_back(std::to_string(location.latitude) + " " +
                    (!reGeocode ? "no result" : reGeocode->formattedAddress.value_or("no address")));
  }
};

// Builds a placemark whose address is an array of lines; the manager joins them with a space, so
// "1 Lake Road" and "Suzhou" become "1 Lake Road Suzhou".
CLPlacemark placeWithLines(std::vector<std::string> lines) {
  CLPlacemark place;
  place.addressDictionary["FormattedAddressLines"] = Json::arrayValue;
  for (auto& line : lines) place.addressDictionary["FormattedAddressLines"].append(line);
  return place;
}

class MapLocationManagerTest : public DeviceFixture {
 protected:
  // Gives the position step 6 seconds and the address step 3; the steps of the clock in the
  // time-out test depend on these values.
  void SetUp() override {
    DeviceFixture::SetUp();
    manager->setLocationTimeout(6);
    manager->setReGeocodeTimeout(3);
  }
  // Writes each outcome as "latitude | address | error code". The block captures this, so it must
  // not be called once the fixture is gone.
  MapLocationManager::Completion recorder() {
    return [this](const std::optional<CLLocation>& location, const std::optional<MapLocationReGeocode>& reGeocode,
                  const NSError* error) {
      results.push_back((location ? std::to_string(location->latitude) : "no location") + " | " +
                        (reGeocode ? reGeocode->formattedAddress.value_or("-") : "no result") + " | " +
                        (error ? std::to_string(error->code) : "ok"));
    };
  }
  // Created with the fixture object, thus before SetUp resets the devices.
  std::shared_ptr<MapLocationManager> manager = MapLocationManager::create();
  std::vector<std::string> results;
};
}  // namespace

TEST_F(MapLocationManagerTest, OneShotRequestGivesThePositionAndItsAddressOnce) {
  manager->requestLocationWithReGeocode_completionBlock(true, recorder());
  CLLocationManager::deliverLocation({31.25, 120.5, 30});
  runMainQueue();
  ASSERT_EQ(CLGeocoder::pendingRequests().size(), 1u);
  EXPECT_EQ(CLGeocoder::pendingRequests()[0].latitude, 31.25);
  CLGeocoder::answerPendingRequests({placeWithLines({"1 Lake Road", "Suzhou"})});
  CLLocationManager::deliverLocation({40.0, 116.0, 30});  // after the answer: nobody listens
  runMainQueue();
  EXPECT_EQ(results, (std::vector<std::string>{"31.250000 | 1 Lake Road Suzhou | ok"}));
  EXPECT_TRUE(CLGeocoder::pendingRequests().empty());

  // Without reverse geocoding the position alone; a place without address lines has no address.
  manager->requestLocationWithReGeocode_completionBlock(false, recorder());
  CLLocationManager::deliverLocation({32.0, 120.5, 30});
  runMainQueue();
  manager->requestLocationWithReGeocode_completionBlock(true, recorder());
  CLLocationManager::deliverLocation({33.0, 120.5, 30});
  runMainQueue();
  CLGeocoder::answerPendingRequests({CLPlacemark{}});
  runMainQueue();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[1], "32.000000 | no result | ok");
  // An empty placemark still counts as a result, only without an address, so the middle part is
  // "-" and not "no result".
  EXPECT_EQ(results[2], "33.000000 | - | ok");

  // A newer request replaces one still waiting: only the newer one is answered.
  manager->requestLocationWithReGeocode_completionBlock(false, [](auto&&...) { FAIL() << "replaced"; });
  manager->requestLocationWithReGeocode_completionBlock(false, recorder());
  CLLocationManager::deliverLocation({34.0, 120.5, 30});
  runMainQueue();
  EXPECT_EQ(results.back(), "34.000000 | no result | ok");
}

TEST_F(MapLocationManagerTest, EachStepEndsWithItsTimeOutOnTheClockAndLateAnswersAreDropped) {
  manager->requestLocationWithReGeocode_completionBlock(true, recorder());
  // One millisecond short of the 6,000 the request is still open; the next one ends it with code
  // 4.
  advance(5'999);
  EXPECT_TRUE(results.empty());
  advance(1);
  EXPECT_EQ(results, (std::vector<std::string>{"no location | no result | 4"}));

  manager->requestLocationWithReGeocode_completionBlock(true, recorder());
  CLLocationManager::deliverLocation({31.0, 120.0, 30});
  runMainQueue();
  // The address step has its own limit. When its 3,000 ms run out, the request ends with the
  // position it already has and code 5, and neither the late address nor the later failure adds an
  // entry.
  advance(3'000);  // the geocoder never answered in time
  CLGeocoder::answerPendingRequests({placeWithLines({"too late"})});
  runMainQueue();
  CLLocationManager::deliverFailure({"location", 2, "network"});
  runMainQueue();
  EXPECT_EQ(results, (std::vector<std::string>{"no location | no result | 4", "31.000000 | no result | 5"}));

  // A failure while waiting for the position ends the request with it; stopping drops the request.
  manager->requestLocationWithReGeocode_completionBlock(true, recorder());
  CLLocationManager::deliverFailure({"location", 1, "denied"});
  runMainQueue();
  manager->requestLocationWithReGeocode_completionBlock(true, recorder());
  manager->stopUpdatingLocation();
  // Longer than both limits together (6 + 3 seconds), so a request that had survived the stop
  // would have reported by now.
  advance(10'000);
  EXPECT_EQ(results.size(), 3u);
  // The third entry carries the failure's own code, 1, rather than a time-out code.
  EXPECT_EQ(results.back(), "no location | no result | 1");
}

TEST_F(MapLocationManagerTest, ContinuousUpdatesReachTheDelegateUntilStopped) {
  auto updates = std::make_shared<Updates>();
  manager->setDelegate(updates);
  manager->setLocatingWithReGeocode(true);
  manager->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
  manager->setPausesLocationUpdatesAutomatically(false);
  manager->startUpdatingLocation();
  CLLocationManager::deliverLocation({31.0, 120.0, 30});
  // Arrives before the first position has its address, so both wait and the single "Ring Road"
  // answer completes both, in order.
  CLLocationManager::deliverLocation({31.5, 120.0, 30});
  CLLocationManager::deliverFailure({"location", 2, "network"});  // heard by nobody
  runMainQueue();
  CLGeocoder::answerPendingRequests({placeWithLines({"Ring Road"})});
  runMainQueue();
  CLLocationManager::deliverLocation({32.0, 120.0, 30});
  runMainQueue();
  // An answer without places does not hold back the update: the delegate still gets 32.0, with no
  // reGeocode.
  CLGeocoder::answerPendingRequests({});
  runMainQueue();
  manager->stopUpdatingLocation();
  CLLocationManager::deliverLocation({33.0, 120.0, 30});
  runMainQueue();
  // The position sent after the stop is not heard, even when an address is offered.
  CLGeocoder::answerPendingRequests({placeWithLines({"after stop"})});
  runMainQueue();
  EXPECT_EQ(updates->heard, (std::vector<std::string>{"31.000000 Ring Road", "31.500000 Ring Road",
                                                      "32.000000 no result"}));
  EXPECT_EQ(manager->desiredAccuracy(), 100);
  EXPECT_FALSE(manager->pausesLocationUpdatesAutomatically());
}
