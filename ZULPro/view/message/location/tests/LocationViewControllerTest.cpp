/*
 * Runs the location screen inside a real navigation stack while the tests play the part of the
 * locator, the geocoder, the map search and the installed apps. A test pushes a screen, triggers a
 * lookup, supplies the answer by hand and then calls advance() so that the queued work takes
 * effect. Results are read from the tables, the map, the recorded sends, the opened addresses and
 * rendered pictures. The simulated services keep static state, so SetUp resets them before a test
 * starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LocationManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/NavigationBarLook.h"
#include "ZULPro/view/message/location/LocationViewController.h"
#include "oskit/device/CLGeocoder.h"
#include "oskit/device/CLLocationManager.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainBundle.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
using oskit::device::CLLocationManager;
using oskit::device::MapPOI;
using oskit::device::MapReGeocode;
using oskit::device::MapSearchAPI;

namespace {

// Records the calls in order, so a test can check both that exactly one place was sent and what it
// contained.
struct SentPlace : SendLocationMessageDelegate {
    struct Place {
        double latitude, longitude;
        std::string info, name;
    };
    std::vector<Place> sent;
    void sendLocationMessageWithLatitude_andLongitude_andLoctionInf_andLocName(double lat, double lon,
                                                                              const std::string& info,
                                                                              const std::string& name) override
    {
        sent.push_back({lat, lon, info, name});
    }
};

// The address answer shared by the pick-mode tests. Township and building are left unset to show
// that missing parts add nothing to the marker texts. The third place has no address, which
// exercises the fallback to its name, and its coordinates have enough digits to reveal any
// rounding on the way to the receiver.
MapReGeocode nearby()
{
    MapReGeocode result;
    result.addressComponent.province = "北京市";
    result.addressComponent.city = "北京市";
    result.addressComponent.district = "东城区";
    result.addressComponent.neighborhood = "王府井";
    result.pois = {{"王府井大街", "东城区王府井大街1号", {39.9142, 116.4109}},
                   {"东方广场", "东长安街1号", {39.9087, 116.4123}},
                   {"无地址的地方", "", {39.90812345678901, 116.40765432101234}}};
    return result;
}

// Builds a window with a navigation stack for each test and offers helpers that read the screen as
// a user would see it.
class LocationScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::createStandardFolders();
        // Scale 1 makes one point equal one pixel, so view coordinates can be used directly to
        // read colours from a rendered image.
        UIScreen::mainScreen().setSize({375, 667}, 1);
        UIApplication::sharedApplication().reset();
        MapSearchAPI::reset();
        oskit::device::CLGeocoder::reset();
        // Location is on and permitted by default; the test for failed positioning overrides both
        // settings.
        CLLocationManager::setLocationServicesEnabled(true);
        CLLocationManager::setAuthorizationStatus(oskit::device::CLAuthorizationStatus::authorizedWhenInUse);
        window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        // A plain controller lies at the bottom of the stack, so the screen under test has
        // something to go back to: two controllers while it is open, one after a send.
        navigation = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
        // The bar of the chat's stack, over which the app shows these screens.
        NavigationBarLook::apply(*navigation->navigationBar());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The views go first and the queue is drained afterwards, so that work still waiting runs
        // here and does not reach into the next test.
        navigation.reset();
        window.reset();
        oskit::MainQueue::runUntilIdle();
        UIApplication::sharedApplication().reset();
    }

    // With 0 the clock stands still and only work that is already due gets run.
    static void advance(std::int64_t millis) { oskit::MainQueue::advanceBy(millis); }

    std::shared_ptr<LocationViewController> push(std::shared_ptr<LocationViewController> screen)
    {
        navigation->pushViewController_animated(screen, false);
        advance(0);
        return screen;
    }

    // A screen in pick mode whose own position has been found and reverse-geocoded.
    std::shared_ptr<LocationViewController> pickWithNearbyPlaces()
    {
        auto screen = std::make_shared<LocationViewController>();
        screen->setLocMsgDelegate(receiver);
        push(screen);
        // Calls the locator's callback directly, which skips the two steps of position and address
        // that the first test goes through.
        screen->getUserLocation_andLocationInfo(oskit::device::CLLocation{39.915, 116.404, 30}, "北京市东城区");
        // EXPECT is used because an ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(MapSearchAPI::answerReGeocode({nearby()}));
        advance(0);
        // The rows need to exist before checked() is used, since that helper does not lay out the
        // table itself.
        screen->tableview()->layoutIfNeeded();
        return screen;
    }

    // The heading can be a plain title or a custom title view. Inside a title view the label with
    // "Locating" is preferred, so other content beside it does not get into the compared text.
    static std::string titleOf(LocationViewController& screen)
    {
        auto titleView = screen.navigationItem()->titleView();
        if (!titleView) return screen.navigationItem()->title();
        if (auto* found = UITestDriver::findViewWithTextIn(*titleView, "Locating")) return found->displayedText();
        return titleView->displayedText();
    }

    // Lays out the table first so that changes to the list are reflected. The marker text for a
    // missing row makes a failed comparison readable instead of crashing on a null cell.
    static std::string rowTitle(UITableView& table, long row)
    {
        table.layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath({0, row});
        return cell ? cell->textLabel()->text() : "<no row>";
    }

    // A row without a cell counts as unchecked, so a false result does not prove that the row
    // exists.
    static bool checked(UITableView& table, long row)
    {
        auto cell = table.cellForRowAtIndexPath({0, row});
        return cell && cell->accessoryType() == UITableViewCellAccessoryType::checkmark;
    }

    // Besides returning the image for pixel checks, this writes it to the temporary folder for
    // viewing and checks that the labels fit.
    static std::shared_ptr<UIImage> drawn(UIView& view, const std::string& name)
    {
        auto image = UIViewRenderer::imageOfView(view, 1);
        EXPECT_TRUE(UIViewRenderer::writePNG(*image, testing::TempDir() + "/" + name));
        screen_pixels::expectLabelsFit(name, &view);
        return image;
    }

    // Declared first, so it is built before the window and the screens and destroyed after them;
    // their timers then have the virtual clock for their whole life.
    oskit::VirtualClockScope clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    // The fixture owns the receiver because the screen holds it weakly; a temporary passed to
    // setLocMsgDelegate would be gone before the send.
    std::shared_ptr<SentPlace> receiver = std::make_shared<SentPlace>();
};

}  // namespace

// Follows the whole path of pick mode, from the locator through the reverse geocode to the send.
TEST_F(LocationScreen, TheOwnPositionFromTheLocatorBecomesTheChosenPointWithTheNearbyPlaces)
{
    auto screen = std::make_shared<LocationViewController>();
    screen->setLocMsgDelegate(receiver);
    push(screen);
    EXPECT_EQ(titleOf(*screen), "Locating");
    // The app's locator: a position within its time-out, then its address.
    LocationManager::shareLocationManager()->locAction();
    // Positioning has two stages. The coordinates alone are not enough: the address has to be
    // answered as well before the heading is expected to change from "Locating" to "Location".
    CLLocationManager::deliverLocation({39.915, 116.404, 30});
    advance(0);
    oskit::device::CLPlacemark place;
    place.addressDictionary["FormattedAddressLines"].append("北京市东城区");
    oskit::device::CLGeocoder::answerPendingRequests({place});
    advance(0);
    EXPECT_EQ(titleOf(*screen), "Location");
    ASSERT_EQ(MapSearchAPI::reGeocodeRequests().size(), 1u);
    // The lookup has to use the very point the locator delivered.
    EXPECT_EQ(MapSearchAPI::reGeocodeRequests()[0].location, (oskit::device::MapGeoPoint{39.915, 116.404}));
    EXPECT_TRUE(MapSearchAPI::reGeocodeRequests()[0].requireExtension);
    ASSERT_TRUE(MapSearchAPI::answerReGeocode({nearby()}));
    advance(0);

    auto& list = *screen->tableview();
    EXPECT_EQ(list.numberOfRowsInSection(0), 3);
    EXPECT_EQ(rowTitle(list, 0), "Location");  // the own position, while no other point is chosen
    EXPECT_EQ(rowTitle(list, 1), "东方广场");
    EXPECT_TRUE(checked(list, 0));
    // Row 0 reads "Location", yet the name kept for sending is that of the first nearby place.
    EXPECT_EQ(screen->locName(), "王府井大街");
    EXPECT_EQ(screen->myCity(), "北京市");
    ASSERT_EQ(screen->mapView()->annotations().size(), 1u);
    // Province and city are the same text here and both are kept, hence the repeated 北京市.
    EXPECT_EQ(screen->mapView()->selectedAnnotation()->title(), "北京市北京市东城区");
    EXPECT_EQ(screen->mapView()->selectedAnnotation()->subtitle(), "王府井");
    EXPECT_DOUBLE_EQ(screen->mapView()->zoomLevel(), 15.1);
    auto image = drawn(*window, "location_pick.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window, "location_pick"));
    // The marker's pin at the map's centre (the map follows the own position).
    auto centre = screen->mapView()->convertPoint_toView(screen->mapView()->pointForCoordinate({39.915, 116.404}), nullptr);
    EXPECT_EQ(image->colorAtPixel(int(centre.x), int(centre.y)).rgbHex(), 0xE53935u);

    screen->sendLocationMessage();
    ASSERT_EQ(receiver->sent.size(), 1u);
    EXPECT_EQ(receiver->sent[0].latitude, 39.915);
    EXPECT_EQ(receiver->sent[0].longitude, 116.404);
    // The address comes from the locator and not from the first nearby place, whose own address is
    // 东城区王府井大街1号.
    EXPECT_EQ(receiver->sent[0].info, "北京市东城区");
    EXPECT_EQ(receiver->sent[0].name, "王府井大街");
    // Gives the animated return to the previous screen time to finish before the stack is counted.
    advance(400);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);  // the screen went back
    EXPECT_FALSE(LocationManager::shareLocationManager()->locationManager()->locatingWithReGeocode());
}

// A picked place replaces the point, the address and the name together, and a later refresh of the
// list must not undo that.
TEST_F(LocationScreen, ChoosingANearbyPlaceMovesTheCheckMarkAndIsWhatIsSentToTheLastDigit)
{
    auto screen = pickWithNearbyPlaces();
    auto& list = *screen->tableview();
    list.selectRowAtIndexPath_animated_scrollPosition(NSIndexPath{0, 2}, false, UITableViewScrollPosition::none);
    // The delegate method is called by hand because, as in UIKit, selecting a row from code does
    // not notify the delegate.
    screen->tableView_didSelectRowAtIndexPath(list, {0, 2});
    EXPECT_TRUE(checked(list, 2));
    EXPECT_FALSE(checked(list, 0));
    EXPECT_EQ(screen->previousSelectRow(), 2);
    EXPECT_EQ(rowTitle(list, 0), "王府井大街");  // no longer the own position
    EXPECT_EQ(screen->locationInfo(), "无地址的地方");  // no address: the name stands in
    // Compared exactly and not within a tolerance, so a detour through float or a shortened text
    // would fail here.
    EXPECT_EQ(screen->mapView()->centerCoordinate(), (oskit::device::MapGeoPoint{39.90812345678901, 116.40765432101234}));

    screen->getUserLocation();  // the re-centre button refreshes the list but keeps the choice
    EXPECT_TRUE(checked(list, 0));
    // The refresh stays unanswered on purpose: the send below has to work from the stored choice
    // while a lookup is still waiting.
    EXPECT_EQ(MapSearchAPI::waitingReGeocodeCount(), 1u);

    screen->sendLocationMessage();
    ASSERT_EQ(receiver->sent.size(), 1u);
    EXPECT_EQ(receiver->sent[0].latitude, 39.90812345678901);  // doubles all the way
    EXPECT_EQ(receiver->sent[0].longitude, 116.40765432101234);
    EXPECT_EQ(receiver->sent[0].name, "无地址的地方");
}

// Covers the pause before a search, the request's contents, an empty answer and the move of a
// result into the nearby list.
TEST_F(LocationScreen, TypingStartsOneSearchAfterAPauseAndAChosenResultReplacesTheNearbyList)
{
    auto screen = pickWithNearbyPlaces();
    auto& bar = *screen->searchVC()->searchBar();
    // The keys fall at 0, 200 and 400 ms and the loop ends at 600, so each new key arrives before
    // the 500 ms of the one before have passed.
    for (std::string typed : {"c", "ca", "caf"}) {
        bar.setText(typed);
        screen->searchBar_textDidChange(bar, typed);
        advance(200);
    }
    EXPECT_TRUE(MapSearchAPI::keywordRequests().empty());
    // Now at 900 ms, exactly 500 after the last key. A pause that was not restarted would have
    // sent "c" or "ca" earlier.
    advance(300);
    ASSERT_EQ(MapSearchAPI::keywordRequests().size(), 1u);
    const auto request = MapSearchAPI::keywordRequests()[0];
    EXPECT_EQ(request.keywords, "caf");
    // The city was learnt from the reverse geocode answer in pickWithNearbyPlaces.
    EXPECT_EQ(request.city, "北京市");
    EXPECT_TRUE(request.cityLimit && request.requireExtension && request.requireSubPOIs);
    EXPECT_FALSE(request.offset || request.page);
    EXPECT_TRUE(screen->searchVC()->isActive());

    std::vector<MapPOI> cafes{{"Cafe One", "Dongdan 2", {39.91, 116.41}}, {"Cafe Two", "Dongdan 3", {39.92, 116.42}}};
    ASSERT_TRUE(MapSearchAPI::answerKeywordSearch({cafes}));
    advance(0);
    auto& results = *screen->searchResultVC()->tableView();
    EXPECT_EQ(results.numberOfRowsInSection(0), 2);
    EXPECT_EQ(rowTitle(results, 1), "Cafe Two");
    // The results controller is given the places too, so both lists have to agree.
    EXPECT_EQ(screen->searchResultVC()->searchResults().size(), 2u);

    screen->searchBar_textDidChange(bar, "zzz");
    // A full pause, so the second search has been sent and is waiting for the empty answer below.
    advance(500);
    ASSERT_TRUE(MapSearchAPI::answerKeywordSearch({}));  // nothing found: the results stay
    advance(0);
    EXPECT_EQ(screen->searchResults().size(), 2u);

    // Passing the results table is what makes the screen read row 1 as a search result; the same
    // index path with the nearby table would mean 东方广场.
    screen->tableView_didSelectRowAtIndexPath(results, {0, 1});
    EXPECT_FALSE(screen->searchVC()->isActive());
    // The three nearby places have given way to the two search results.
    EXPECT_EQ(screen->regionArr().size(), 2u);
    EXPECT_EQ(rowTitle(*screen->tableview(), 1), "Cafe Two");
    EXPECT_TRUE(checked(*screen->tableview(), 1));
    screen->sendLocationMessage();
    ASSERT_EQ(receiver->sent.size(), 1u);
    EXPECT_EQ(receiver->sent[0].name, "Cafe Two");
    // This place has an address of its own, so the name does not have to stand in for it.
    EXPECT_EQ(receiver->sent[0].info, "Dongdan 3");
}

// No position is delivered here, so the city and the chosen point are both still empty. The search
// must go out regardless, whereas a send must be refused.
TEST_F(LocationScreen, BeforeTheFirstAddressTheSearchHasNoCityAndSendDoesNothing)
{
    auto screen = std::make_shared<LocationViewController>();
    screen->setLocMsgDelegate(receiver);
    push(screen);
    screen->searchBar_textDidChange(*screen->searchVC()->searchBar(), "park");
    advance(500);
    ASSERT_EQ(MapSearchAPI::keywordRequests().size(), 1u);
    EXPECT_EQ(MapSearchAPI::keywordRequests()[0].city, "");
    screen->sendLocationMessage();
    EXPECT_TRUE(receiver->sent.empty());
    // The root and the location screen: a refused send does not close the screen.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

// The heading reports the failure in all three cases, but the tip about the system settings
// appears just when changing them would help.
TEST_F(LocationScreen, AFailedPositionAsksForTheLocationServiceOnlyWhenItIsOffOrRefused)
{
    struct Case {
        bool servicesOn;
        oskit::device::CLAuthorizationStatus status;
        bool tip;
    } cases[] = {{true, oskit::device::CLAuthorizationStatus::authorizedWhenInUse, false},
                 {false, oskit::device::CLAuthorizationStatus::authorizedAlways, true},
                 {true, oskit::device::CLAuthorizationStatus::denied, true}};
    // The first case fails although location is on and allowed, so no tip is due. The second is
    // permitted but switched off for the whole device, and the third is on but denied to the app.
    for (const auto& c : cases) {
        CLLocationManager::setLocationServicesEnabled(c.servicesOn);
        CLLocationManager::setAuthorizationStatus(c.status);
        // A new screen per case, so a tip left from an earlier case cannot be found in its view.
        auto screen = push(std::make_shared<LocationViewController>());
        // Two empty values are how the locator reports a failure.
        screen->getUserLocation_andLocationInfo(std::nullopt, std::nullopt);
        EXPECT_EQ(titleOf(*screen), "Positioning failed");
        auto tip = UITipsView::currentInView(*screen->view());
        EXPECT_EQ(tip != nullptr, c.tip);
        if (tip) {
            EXPECT_EQ(tip->text(), "Please open the positioning function in the system Settings");
        }
        screen->getUserLocation();  // without an own position: nothing
        EXPECT_TRUE(MapSearchAPI::reGeocodeRequests().empty());
        navigation->popViewControllerAnimated(false);
    }
}

// Follows display mode from the received text to the three addresses opened, with the city looked
// up in between.
TEST_F(LocationScreen, AReceivedLocationIsShownWithTheNavigationAppsThatAreInstalled)
{
    // The display name ends up as sourceApplication in the Amap address checked below.
    oskit::MainBundle::setInfoDictionary([] {
        Json::Value info;
        info["CFBundleDisplayName"] = "ZULPro";
        return info;
    }());
    std::vector<std::string> installed{"iosamap://", "baidumap://", "http://maps.apple.com/"};
    UIApplication::sharedApplication().setCanOpenURLTest([&](const std::string& url) {
        for (const auto& scheme : installed)
            if (url.rfind(scheme, 0) == 0) return true;
        return false;
    });
    auto screen = std::make_shared<LocationViewController>();
    // The place name contains "&dlat=0" to check that text from a message cannot override the
    // latitude field in the address.
    screen->setReceivedLocation(ReceivedLocation::fromText("39.9087;116.3975;东城区东长安街;天安门&dlat=0"));
    push(screen);
    EXPECT_EQ(screen->navigationItem()->title(), "Sharing location");
    EXPECT_NE(UITestDriver::findViewWithText("天安门&dlat=0"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("东城区东长安街"), nullptr);
    EXPECT_EQ(screen->mapView()->centerCoordinate(), (oskit::device::MapGeoPoint{39.9087, 116.3975}));
    ASSERT_EQ(MapSearchAPI::reGeocodeRequests().size(), 1u);
    MapReGeocode around;
    around.addressComponent.city = "北京市";
    around.addressComponent.district = "东城区";
    ASSERT_TRUE(MapSearchAPI::answerReGeocode({around}));
    advance(0);
    // This city becomes the region in the Baidu address, so the lookup must be answered before
    // that app is opened.
    EXPECT_EQ(screen->myCity(), "北京市");
    ASSERT_EQ(screen->mapView()->annotations().size(), 1u);
    auto image = drawn(*window, "location_display.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window, "location_display"));
    auto button = screen->navigationButton()->convertRect_toView(screen->navigationButton()->bounds(), nullptr);
    EXPECT_EQ(image->colorAtPixel(int(button.midX()), int(button.minY() + 8)).rgbHex(), 0x1B6ACDu);

    ASSERT_TRUE(UITestDriver::tap(*screen->navigationButton()));
    advance(400);
    // The cast gives null when some other controller is on top, which the next line reports as a
    // failure.
    auto* sheet = dynamic_cast<UIAlertController*>(window->topmostViewController());
    ASSERT_NE(sheet, nullptr);
    std::vector<std::string> titles;
    for (const auto& action : sheet->actions()) titles.push_back(action->title());
    // Cancel comes first, followed by the apps whose addresses can be opened.
    EXPECT_EQ(titles, (std::vector<std::string>{"Cancel", "Amap", "Baidu map", "Apple map"}));

    // The handlers are called by title in turn, because a tap would close the sheet after the
    // first choice.
    screen->actionSheet_clickedButtonWithTitle("Amap");
    screen->actionSheet_clickedButtonWithTitle("Baidu map");
    screen->actionSheet_clickedButtonWithTitle("Apple map");
    const auto& opened = UIApplication::sharedApplication().openedURLs();
    ASSERT_EQ(opened.size(), 3u);
    // The place name cannot add fields to the address: it is escaped as one value.
    EXPECT_EQ(opened[0], "iosamap://path?sourceApplication=ZULPro&sid=BGVIS1&slat=&slon=&sname=&did=BGVIS2"
                         "&dlat=39.908700&dlon=116.397500&dname=%E5%A4%A9%E5%AE%89%E9%97%A8%26dlat%3D0&dev=0&t=0");
    // Here the place is given by name, so its "&" and "=" have to appear as %26 and %3D to stay
    // within the destination value.
    EXPECT_EQ(opened[1], "baidumap://map/direction?origin=%E6%88%91%E7%9A%84%E4%BD%8D%E7%BD%AE"
                         "&destination=%E5%A4%A9%E5%AE%89%E9%97%A8%26dlat%3D0&mode=driving"
                         "&region=%E5%8C%97%E4%BA%AC%E5%B8%82");
    // Only numbers from the received coordinates go into this address, formatted to six decimals;
    // the place name is not used.
    EXPECT_EQ(opened[2], "http://maps.apple.com/?daddr=39.908700,116.397500&saddr=Current+Location");
}

// With nothing installed the sheet still opens but offers no app.
TEST_F(LocationScreen, OnlyCancelIsOfferedWithoutNavigationAppsAndAnUninstalledAppGetsATip)
{
    UIApplication::sharedApplication().setCanOpenURLTest([](const std::string&) { return false; });
    auto screen = std::make_shared<LocationViewController>();
    screen->setReceivedLocation(ReceivedLocation::fromText("31.2;121.5;Bund;Shanghai"));
    push(screen);
    screen->openNaviApp();
    auto* sheet = dynamic_cast<UIAlertController*>(window->topmostViewController());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->actions().size(), 1u);
    EXPECT_EQ(sheet->actions()[0]->title(), "Cancel");
    // Called directly, past the sheet, to show that openAmap checks for the app itself and does
    // not rely on the sheet having left it out.
    screen->openAmap();
    ASSERT_NE(UITipsView::currentInView(*screen->view()), nullptr);
    EXPECT_EQ(UITipsView::currentInView(*screen->view())->text(), "Please install amap application");
    // The tip takes the place of opening the address.
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
}

// First checks the parser against short and malformed texts, then shows the screen for one of that
// kind.
TEST_F(LocationScreen, ALocationTextWithMissingFieldsShowsWhatItHas)
{
    // The cases go from complete to empty. "39.9" yields a latitude alone, which is not enough for
    // hasCoordinates. Bad coordinates do not cost the address and the name, and ";;;" gives four
    // empty fields, the same result as an empty text.
    struct Case {
        std::string text;
        bool coordinates;
        std::string address, name;
    } cases[] = {
        {"39.9;116.4;Street 1;Park", true, "Street 1", "Park"},
        {"39.9;116.4", true, "", ""},
        {"39.9;116.4;Street 1", true, "Street 1", ""},
        {"39.9", false, "", ""},
        {"", false, "", ""},
        {"north;east;Street 1;Park", false, "Street 1", "Park"},
        {"39.9x;116.4;a;b", false, "a", "b"},
        {"1e999;116.4;a;b", false, "a", "b"},
        {"95;116.4;a;b", false, "a", "b"},
        {";;;", false, "", ""},
    };
    // The input is printed with a failure, as otherwise the failing row of the table could not be
    // told.
    for (const auto& c : cases) {
        auto received = ReceivedLocation::fromText(c.text);
        EXPECT_EQ(received.hasCoordinates(), c.coordinates) << c.text;
        EXPECT_EQ(received.address, c.address) << c.text;
        EXPECT_EQ(received.name, c.name) << c.text;
    }
    // Exact equality shows that parsing keeps full double precision.
    EXPECT_EQ(*ReceivedLocation::fromText("39.123456789012345;116.98765432109876").latitude, 39.123456789012345);

    // Shown without coordinates: the labels, no point, no navigation and no lookup.
    auto screen = std::make_shared<LocationViewController>();
    // The latitude is not a number, the longitude is empty and the fourth field is absent; only
    // the address "Street 1" is left to show.
    screen->setReceivedLocation(ReceivedLocation::fromText("north;;Street 1"));
    push(screen);
    EXPECT_NE(UITestDriver::findViewWithText("Street 1"), nullptr);
    EXPECT_TRUE(screen->navigationButton()->isHidden());
    // A lookup here would mean that the default point 0, 0 had been taken for a real position.
    EXPECT_TRUE(MapSearchAPI::reGeocodeRequests().empty());
    screen->openNaviApp();
    // A null cast means that no sheet came up, even though openNaviApp was called directly and not
    // through the hidden button.
    EXPECT_EQ(dynamic_cast<UIAlertController*>(window->topmostViewController()), nullptr);
    drawn(*window, "location_display_partial.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window, "location_display_partial"));
}
