// The shared locator and the GPS locator on the device's location services, driven by the test
// as the device would: positions, failures, places and the time-outs on the virtual clock.

#include <gtest/gtest.h>

#include "ZULPro/common/GpsManager.h"
#include "ZULPro/common/LocationManager.h"
#include "ZULPro/common/LocationSearchViewController.h"
#include "oskit/device/CLGeocoder.h"
#include "oskit/device/CLLocationManager.h"
#include "oskit/ui/NSError.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/tests/UIKitFixture.h"

using namespace oskit::device;

namespace {

// Writes down what the locator reports, one line a call, so that a test can compare content, order
// and number of calls at once. A missing value becomes "none", while an empty address stays empty,
// so the two can be told apart.
class Receiver : public LocationSuccedDelegate {
public:
    void getUserLocation_andLocationInfo(const std::optional<CLLocation>& location,
                                         const std::optional<std::string>& address) override
    {
        // std::to_string prints six decimals, so 31.25 is heard as "31.250000".
        heard.push_back((location ? std::to_string(location->latitude) : "none") + " | " + address.value_or("none"));
    }
    std::vector<std::string> heard;
};

CLPlacemark place(Json::Value address)
{
    return CLPlacemark{std::move(address)};
}

CLPlacemark placeWithLines(const std::string& line)
{
    Json::Value address;
    // Appending to a null Json value turns it into an array, so the place gets a list with one
    // line.
    address["FormattedAddressLines"].append(line);
    return place(address);
}

// Wraps the shared locator, which outlives a single test: SetUp hands it a fresh receiver, and
// TearDown stops its locating before the pending geocoder requests are dropped.
class LocationServicesTest : public UIKitFixture {
protected:
    void SetUp() override
    {
        UIKitFixture::SetUp();
        CLGeocoder::reset();
        locator->setLocationSuccedDelegate(receiver);
    }
    void TearDown() override
    {
        locator->cleanUpAction();
        CLGeocoder::reset();
        UIKitFixture::TearDown();
    }
    static void run() { oskit::MainQueue::runUntilIdle(); }

    std::shared_ptr<LocationManager> locator = LocationManager::shareLocationManager();
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(LocationServicesTest, AOneShotLocateGivesThePositionAndItsAddressOrNothingOnFailure)
{
    locator->locAction();
    const auto& manager = locator->locationManager();
    EXPECT_EQ(manager->desiredAccuracy(), kCLLocationAccuracyHundredMeters);
    EXPECT_FALSE(manager->pausesLocationUpdatesAutomatically());
    EXPECT_EQ(manager->locationTimeout(), 6);
    EXPECT_EQ(manager->reGeocodeTimeout(), 3);
    // The steps have to keep this order. The position is delivered, the queue runs so that the
    // locator can ask for the address, and only then is there a pending request to answer.
    CLLocationManager::deliverLocation({31.25, 120.5, 30});
    run();
    CLGeocoder::answerPendingRequests({placeWithLines("1 Lake Road")});
    run();
    // Without a place the position comes alone.
    locator->locAction();
    CLLocationManager::deliverLocation({40.0, 116.0, 30});
    run();
    CLGeocoder::answerPendingRequests({});
    run();
    // A position that never comes: the 6 s time-out is a failure.
    locator->locAction();
    // Exactly the 6 seconds of locationTimeout, in milliseconds, with no position delivered.
    advance(6000);
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"31.250000 | 1 Lake Road", "40.000000 | none", "none | none"}));
}

TEST_F(LocationServicesTest, OnlyTheLastReceiverHearsAndAGoneOneIsSkipped)
{
    auto second = std::make_shared<Receiver>();
    locator->locAction();
    // The receiver is changed after the request has started, so the result goes to the one set
    // when it arrives, not to the one set when locating began.
    locator->setLocationSuccedDelegate(second);
    CLLocationManager::deliverLocation({1.5, 2.5, 10});
    run();
    // The 3 seconds match reGeocodeTimeout. Unlike an empty answer, which still passes the
    // position on, this time-out loses it: 1.5 is not heard, only "none | none".
    advance(3000);  // no address within 3 s: a failure
    EXPECT_TRUE(receiver->heard.empty());
    EXPECT_EQ(second->heard, (std::vector<std::string>{"none | none"}));

    locator->locAction();
    // Lets go of the test's only reference while a request is under way. The answer must then not
    // fall back to the first receiver.
    second.reset();
    CLLocationManager::deliverLocation({1.5, 2.5, 10});
    run();
    CLGeocoder::answerPendingRequests({placeWithLines("Somewhere")});
    run();
    EXPECT_TRUE(receiver->heard.empty());
}

TEST_F(LocationServicesTest, ContinuousLocatingPassesOnlyPositionsWithAnAddressUntilCleanedUp)
{
    locator->startUpdatingLocation();
    EXPECT_TRUE(locator->locationManager()->locatingWithReGeocode());
    CLLocationManager::deliverLocation({10, 20, 5});
    run();
    // Such a place gives an empty address rather than none, so the position is still passed on and
    // heard as "10.000000 | ".
    CLGeocoder::answerPendingRequests({place(Json::Value(Json::objectValue))});  // a place without address lines
    run();
    CLLocationManager::deliverLocation({11, 21, 5});
    run();
    CLGeocoder::answerPendingRequests({placeWithLines("2 Hill Street")});
    run();
    // A failure during continuous locating is not reported: the expected list has no "none | none"
    // between the second position and the end.
    CLLocationManager::deliverFailure(oskit::ui::NSError{"kCLErrorDomain", 1, "denied"});
    run();
    // After the clean-up the third position and its address go unheard, although they are
    // delivered just like the first two.
    locator->cleanUpAction();
    CLLocationManager::deliverLocation({12, 22, 5});
    run();
    CLGeocoder::answerPendingRequests({placeWithLines("3 Gone Lane")});
    run();
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"10.000000 | ", "11.000000 | 2 Hill Street"}));
}

TEST_F(LocationServicesTest, GpsGivesCityDistrictAndStreetOrAFailureTuple)
{
    std::vector<std::string> results;
    auto gps = GpsManager::sharedInstance();
    EXPECT_EQ(gps->manager()->desiredAccuracy(), kCLLocationAccuracyBest);
    // The shared GPS locator has asked for permission once by now, before any position was
    // requested.
    EXPECT_EQ(gps->manager()->authorizationRequestCount(), 1);
    // Flattens the four callback values into one text. It captures results by reference, so the
    // answers must arrive before the test returns.
    const auto record = [&](const std::string& address, double latitude, double longitude, double accuracy) {
        results.push_back(address + "|" + std::to_string(latitude) + "|" + std::to_string(longitude) + "|" +
                          std::to_string(accuracy));
    };
    GpsManager::getGpsShared(record);
    EXPECT_TRUE(gps->manager()->isUpdatingLocation());
    CLLocationManager::deliverLocation({31.5, 120.25, 65});
    run();
    EXPECT_FALSE(gps->manager()->isUpdatingLocation());  // one position a request
    Json::Value address;
    // The text "null" counts as a missing part. The address is therefore just the district and the
    // street, joined without a separator: "GusuPingjiang Road".
    address["City"] = "null";
    address["SubLocality"] = "Gusu";
    address["Street"] = "Pingjiang Road";
    CLGeocoder::answerPendingRequests({place(address)});
    run();

    GpsManager::getGpsShared(record);
    CLLocationManager::deliverLocation({1, 2, 3});
    run();
    // With no place found the known position 1, 2 is given up too, and the caller gets the same
    // tuple as after a failed locate. Zero coordinates are a real point on the map, so the
    // accuracy of -1 is what marks the failure.
    CLGeocoder::answerPendingRequests({});
    run();
    GpsManager::getGpsShared(record);
    CLLocationManager::deliverFailure(oskit::ui::NSError{"kCLErrorDomain", 0, "unknown"});
    run();
    EXPECT_EQ(results, (std::vector<std::string>{"GusuPingjiang Road|31.500000|120.250000|65.000000",
                                                 "|0.000000|0.000000|-1.000000", "|0.000000|0.000000|-1.000000"}));
}

TEST_F(LocationServicesTest, SearchResultsAreRowsOfNameAndAddress)
{
    auto results = std::make_shared<LocationSearchViewController>();
    // Asking for the view loads it, which comes before any use of the table.
    results->view();
    EXPECT_EQ(results->tableView()->numberOfRowsInSection(0), 0);
    results->setSearchResults({{"Tiger Hill", "1 Hill Road"}, {"Lion Grove", "23 Garden Road"}});
    results->tableView()->reloadData();
    // The layout makes the cells for the visible rows, so that the table has one to return below.
    results->tableView()->layoutIfNeeded();
    ASSERT_EQ(results->tableView()->numberOfRowsInSection(0), 2);
    // Section 0, row 1, which is the second result.
    auto cell = results->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "cellid");
    EXPECT_EQ(cell->style(), oskit::ui::UITableViewCellStyle::subtitle);
    EXPECT_EQ(cell->textLabel()->text(), "Lion Grove");
    EXPECT_EQ(cell->detailTextLabel()->text(), "23 Garden Road");
}

}  // namespace
