/*
 * Runs a map screen in one of two modes, chosen in viewDidLoad. If a received location was set
 * beforehand, it shows that point with its name and address and offers to open a navigation app.
 * Otherwise it finds the user's position, lists nearby places, lets the user search, and sends the
 * chosen point to a delegate. Both modes share the map and the search object; reverse geocoding
 * fills the nearby list, the city and the place name, and the same class serves the nearby table
 * and the search results table.
 */
#include "ZULPro/view/message/location/LocationViewController.h"

#include <cstdio>

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LocationManager.h"
#include "oskit/device/CLLocationManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainBundle.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/net/FormEncoding.h"
#include "oskit/ui/UIAlertAction.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITipsView.h"

using oskit::L;

using namespace oskit::ui;
using oskit::device::CLAuthorizationStatus;
using oskit::device::CLLocationManager;
using oskit::device::MapGeoPoint;
using oskit::device::MapPOI;

namespace {

// Both tables use this identifier. Reuse is kept per table, so a cell with a check mark from the
// nearby list does not turn up among the search results.
constexpr const char* kCellIdentifier = "cellid";
// The delayed search is scheduled and cancelled under this name, so both calls must use the same
// one.
constexpr const char* kSearchPerformName = "searchAllLocationsWithKeyWord";
// Taken off the view's height in both layouts to leave room for the bars.
constexpr CGFloat kBarsHeight = 64;

// Gives six decimals, so 39.9 becomes "39.900000". The buffer is ample for any latitude or
// longitude.
std::string coordinateText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// Place, city and app names go through here before they enter a URL, since a raw "&" in a name
// would start a new parameter.
std::string escaped(const std::string& text)
{
    return oskit::FormEncoding::percentEncode(text);
}

CGFloat screenWidth()
{
    return UIScreen::mainScreen().bounds().size.width;
}

}  // namespace

// Works only while a shared_ptr owns the controller: shared_from_this throws otherwise, so it
// cannot be called from the constructor.
std::shared_ptr<LocationViewController> LocationViewController::self()
{
    return std::static_pointer_cast<LocationViewController>(shared_from_this());
}

// Switches the screen to display mode. Call it before the view loads, because viewDidLoad reads
// displayPoiOrNot once to decide what to build.
void LocationViewController::setReceivedLocation(const ReceivedLocation& received)
{
    displayPoiOrNot = true;
    // Kept as a separate flag because missing coordinates become 0 below, and 0, 0 is also a real
    // point on the map.
    hasDisplayCoordinates_ = received.hasCoordinates();
    latitude = received.latitude.value_or(0);
    longitude = received.longitude.value_or(0);
    locInfoString = received.address;
    locationName = received.name;
}

void LocationViewController::viewDidLoad()
{
    view()->setBackgroundColor(UIColor::whiteColor());
    LocationManager::shareLocationManager()->setLocationSuccedDelegate(self());
    regionArr_.clear();
    if (displayPoiOrNot) {
        displayTheMapView();
        // Follows displayTheMapView, which creates the search object that this request uses.
        if (hasDisplayCoordinates_) searchReGeocodeWithLatitude_andLongitude(latitude, longitude);
        // Display mode ends here without a search bar, tables or a Send button, so code that both
        // modes reach must not assume that tableview_ exists.
        return;
    }
    // The order matters: the map is placed below the search bar and takes its height into account,
    // and the results table copies the map's height.
    addSearchLocationView();
    mapViewInitial();
    addSearchResultsView();
    setupNaviBar();
}

void LocationViewController::viewWillDisappear(bool)
{
    LocationManager::shareLocationManager()->cleanUpAction();
    // Drops a search still waiting for its pause, so that it does not start after the screen has
    // gone.
    oskit::MainQueue::cancelPerform(this, kSearchPerformName);
}

// Creates the map and the search object for both modes. The caller adds the map to the view, and
// no search can be sent before this has run.
void LocationViewController::configureMap(CGRect frame)
{
    mapView_ = std::make_shared<oskit::device::MapView>(frame);
    mapView_->setZoomLevel_animated(kZoomLevel, false);
    mapView_->setShowsUserLocation(true);
    mapView_->setUserTrackingMode_animated(oskit::device::MapUserTrackingMode::followWithHeading, false);
    mapView_->setShowsScale(true);
    // Moves the scale down to y = 22 and keeps the x the map gave it.
    mapView_->setScaleOrigin({mapView_->scaleOrigin().x, 22});
    search_ = oskit::device::MapSearchAPI::create();
    search_->setDelegate(self());
}

void LocationViewController::addSearchLocationView()
{
    searchResultVC_ = std::make_shared<LocationSearchViewController>();
    // The result is ignored on purpose: asking for the view makes the controller load it, as in
    // UIKit, before its table is set up.
    searchResultVC_->view();
    // This controller feeds both tables, and the table methods tell them apart with isNearbyList.
    searchResultVC_->tableView()->setDelegate(self());
    searchResultVC_->tableView()->setDataSource(self());
    searchVC_ = std::make_shared<UISearchController>(searchResultVC_);
    searchVC_->setPresentationContextView(view());
    searchVC_->setSearchResultsUpdater(self());
    searchVC_->searchBar()->setPlaceholder(L("Search location"));
    searchVC_->setDimsBackgroundDuringPresentation(false);
    searchVC_->searchBar()->setDelegate(self());
    // mapViewInitial reads this height of 44 back when it places the map.
    searchVC_->searchBar()->setFrame({{0, 0}, {view()->bounds().size.width, 44}});
    view()->addSubview(searchVC_->searchBar());
}

void LocationViewController::mapViewInitial()
{
    CGFloat searchHeight = searchVC_->searchBar()->frame().size.height;
    // Map and nearby list share what is left below the search bar equally. For a view 667 high
    // that is (667 - 64 - 44) / 2 = 279.5 each.
    CGFloat height = (view()->bounds().size.height - kBarsHeight - searchHeight) / 2;
    configureMap({{0, searchHeight}, {view()->bounds().size.width, height}});
    mapView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    view()->addSubview(mapView_);
    auto recentre = UIButton::buttonWithType(UIButtonType::custom);
    // The button is a child of the map, so y counts from the map's top. It ends 10 points above
    // the map's bottom edge and 14 from the screen's right edge.
    recentre->setFrame({{screenWidth() - 64, height - 60}, {50, 50}});
    recentre->setBackgroundImage_forState(UIImage::imageNamed("Location_orgin"), UIControlStateNormal);
    recentre->setAccessibilityLabel("Location_orgin");
    recentre->addTarget_action_forControlEvents(self(), &LocationViewController::getUserLocation,
                                                UIControlEventTouchUpInside);
    mapView_->addSubview(recentre);
}

void LocationViewController::addSearchResultsView()
{
    // Using the map's height makes the table start where the map ends: at 667 - 64 - 279.5 =
    // 323.5, which is also 44 + 279.5.
    CGFloat height = mapView_->frame().size.height;
    tableview_ = std::make_shared<UITableView>(
        CGRect{{0, view()->bounds().size.height - kBarsHeight - height}, {view()->bounds().size.width, height}},
        UITableViewStyle::plain);
    tableview_->setDelegate(self());
    tableview_->setDataSource(self());
    view()->addSubview(tableview_);
}

// Shows a spinner and "Locating" in the title until getUserLocation_andLocationInfo replaces them,
// and adds the Send button.
void LocationViewController::setupNaviBar()
{
    auto titleView = std::make_shared<UIView>(CGRect{{0, 0}, {150, 44}});
    activityView_ = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::white);
    activityView_->setCenter({50, 22});
    activityView_->setHidesWhenStopped(true);
    activityView_->startAnimating();
    titleView->addSubview(activityView_);
    auto label = std::make_shared<UILabel>(CGRect{{65, 0}, {85, 44}});
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::boldSystemFontOfSize(17));
    label->setText(L("Locating"));
    titleView->addSubview(label);
    navigationItem()->setTitleView(titleView);
    // The controller holds the navigation item and through it this handler. A strong pointer in
    // the handler would close the circle and keep the screen alive.
    std::weak_ptr<LocationViewController> weak = self();
    navigationItem()->setRightBarButtonItem(
        std::make_shared<UIBarButtonItem>(L("Send"), UIBarButtonItemStyle::plain, [weak](UIBarButtonItem&) {
            if (auto screen = weak.lock()) screen->sendLocationMessage();
        }));
}

// Replaces the whole title view, so the spinner put there by setupNaviBar goes with it.
void LocationViewController::setTitleLabel(const std::string& text)
{
    auto label = std::make_shared<UILabel>(CGRect{{0, 0}, {150, 44}});
    label->setTextAlignment(NSTextAlignment::center);
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::boldSystemFontOfSize(17));
    label->setText(text);
    navigationItem()->setTitleView(label);
}

// Takes the outcome of locating. It counts as a success if both position and address are present;
// one without the other is handled as a failure.
void LocationViewController::getUserLocation_andLocationInfo(const std::optional<oskit::device::CLLocation>& position,
                                                             const std::optional<std::string>& address)
{
    // Display mode has no spinner, so the pointer may be null here.
    if (activityView_) activityView_->stopAnimating();
    if (position && address) {
        setTitleLabel(L("Location"));
        // myLocation_ stays for the recentre button, while location_ is the point to send and
        // changes when a row is chosen.
        myLocation_ = MapGeoPoint{position->latitude, position->longitude};
        location_ = myLocation_;
        locationIsMyLocation_ = true;
        locationInfo_ = *address;
        // The answer fills the nearby list and locName_. Until a name is there,
        // sendLocationMessage does nothing.
        searchReGeocodeWithLatitude_andLongitude(position->latitude, position->longitude);
        return;
    }
    setTitleLabel(L("Positioning failed"));
    auto status = CLLocationManager::authorizationStatus();
    bool authorised = status == CLAuthorizationStatus::authorizedAlways || status == CLAuthorizationStatus::authorizedWhenInUse;
    // The hint about Settings appears when location services are off or permission is lacking. For
    // other failures the title alone tells the user.
    if (!CLLocationManager::locationServicesEnabled() || !authorised)
        showFailureTip(L("Please open the positioning function in the system Settings"));
}

void LocationViewController::showFailureTip(const std::string& text)
{
    UITipsView::presentInView(*view(), UITipsKind::failure, text);
}

// Starts the request and returns; the answer comes to onReGeocodeSearchDone_response.
void LocationViewController::searchReGeocodeWithLatitude_andLongitude(double lat, double lon)
{
    oskit::device::MapReGeocodeSearchRequest request;
    request.location = {lat, lon};
    request.requireExtension = true;
    search_->reGeocodeSearch(request);
}

void LocationViewController::onReGeocodeSearchDone_response(const oskit::device::MapReGeocodeSearchRequest& request,
                                                            const oskit::device::MapReGeocodeSearchResponse& response)
{
    // An answer without a result leaves the list, the marker and the city as they were.
    if (!response.regeocode) return;
    const auto& result = *response.regeocode;
    // The city limits later keyword searches and names the region for Baidu Maps. A result without
    // a city makes it empty.
    myCity_ = result.addressComponent.city.value_or("");
    // Display mode needs just the marker, and it has to leave before the table is touched, since
    // that table was not created.
    if (displayPoiOrNot) {
        mapView_->removeAnnotations();
        auto annotation = ReGeocodeAnnotation::initWithCoordinate_reGeocode(request.location, result);
        mapView_->addAnnotation(annotation);
        mapView_->selectAnnotation_animated(annotation, true);
        return;
    }
    regionArr_ = result.pois;
    tableview_->reloadData();
    auto annotation = ReGeocodeAnnotation::initWithCoordinate_reGeocode(request.location, result);
    // The nearest name offered is the first of the list. With no places nearby the name is empty,
    // which keeps Send from doing anything until a row is chosen.
    locName_ = result.pois.empty() ? std::string() : result.pois.front().name;
    // The old marker is removed first, so one marker at a time shows the current point.
    mapView_->removeAnnotations();
    mapView_->addAnnotation(annotation);
    mapView_->selectAnnotation_animated(annotation, true);
}

long LocationViewController::tableView_numberOfRowsInSection(UITableView& tableView, long)
{
    return static_cast<long>(isNearbyList(tableView) ? regionArr_.size() : searchResults_.size());
}

std::shared_ptr<UITableViewCell> LocationViewController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                         NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::subtitle, kCellIdentifier);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
    const auto& places = isNearbyList(tableView) ? regionArr_ : searchResults_;
    // at() throws for a row outside the list, so the table must be reloaded whenever one of the
    // two lists changes.
    const MapPOI& place = places.at(static_cast<size_t>(indexPath.row));
    cell->textLabel()->setText(place.name);
    cell->detailTextLabel()->setText(place.address);
    if (isNearbyList(tableView)) {
        // Both cases are set explicitly, because a reused cell may still carry the check mark of
        // its former row.
        cell->setAccessoryType(indexPath.row == previousSelectRow_ ? UITableViewCellAccessoryType::checkmark
                                                                   : UITableViewCellAccessoryType::none);
        // Replaces the place name set above. It applies to the first row while the user's own
        // position is the chosen point, and not if that place lacks an address.
        if (indexPath.row == 0 && locationIsMyLocation_ && !place.address.empty()) cell->textLabel()->setText(L("Location"));
    }
    return cell;
}

// Makes the tapped place the chosen point: marker, map centre and the values to send all change
// together. A row from the search results is handled like a nearby one after its list has been
// copied over.
void LocationViewController::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    auto row = static_cast<size_t>(indexPath.row);
    mapView_->removeAnnotations();
    MapPOI place;
    if (isNearbyList(tableView)) {
        if (row >= regionArr_.size()) return;
        place = regionArr_[row];
    } else {
        if (row >= searchResults_.size()) return;
        place = searchResults_[row];
        // The whole result list becomes the nearby list, so the tapped row has the same index
        // there and moveCheckMarkTo can use it. Row 4 of the results becomes row 4 of the nearby
        // list.
        regionArr_ = searchResults_;
        tableview_->reloadData();
    }
    auto marker = std::make_shared<oskit::device::MapPointAnnotation>();
    marker->setCoordinate(place.location);
    mapView_->addAnnotation(marker);
    mapView_->selectAnnotation_animated(marker, true);
    mapView_->setCenterCoordinate(place.location);
    location_ = place.location;
    // Cleared before the reload at the end, so row 0 gets its real name back.
    locationIsMyLocation_ = false;
    // A place without an address is described by its name, so the text sent is not left empty when
    // a name exists.
    locationInfo_ = place.address.empty() ? place.name : place.address;
    locName_ = place.name;
    searchVC_->setActive(false);
    moveCheckMarkTo(indexPath.row);
    // Row 0 reads "Location" only while the own position is the chosen point.
    tableview_->reloadData();
}

// Changes the cells on screen directly and stores the row for the rest: a row out of sight has no
// cell here and gets its mark from tableView_cellForRowAtIndexPath later. The old mark is cleared
// before the new one is set, so choosing the same row twice leaves it marked.
void LocationViewController::moveCheckMarkTo(std::int64_t row)
{
    if (auto previous = tableview_->cellForRowAtIndexPath({0, static_cast<long>(previousSelectRow_)}))
        previous->setAccessoryType(UITableViewCellAccessoryType::none);
    if (auto chosen = tableview_->cellForRowAtIndexPath({0, static_cast<long>(row)}))
        chosen->setAccessoryType(UITableViewCellAccessoryType::checkmark);
    previousSelectRow_ = row;
}

// Answers the recentre button. Until a position has been found there is nothing to return to, and
// the tap is ignored.
void LocationViewController::getUserLocation()
{
    if (!myLocation_) return;
    // Scrolling to row 0 needs a row 0, so an empty list is skipped.
    if (!regionArr_.empty())
        tableview_->scrollToRowAtIndexPath_atScrollPosition_animated({0, 0}, UITableViewScrollPosition::top, true);
    moveCheckMarkTo(0);
    searchReGeocodeWithLatitude_andLongitude(myLocation_->latitude, myLocation_->longitude);
}

void LocationViewController::searchBarTextDidBeginEditing(UISearchBar&) { searchVC_->setActive(true); }

// Waits for a pause in typing before searching. Each change cancels the waiting search and starts
// the wait again, so "c", "ca" and "caf" typed quickly cause one search, for "caf".
void LocationViewController::searchBar_textDidChange(UISearchBar&, const std::string& text)
{
    keyWord_ = text;
    searchVC_->setActive(true);
    std::weak_ptr<LocationViewController> weak = self();
    oskit::MainQueue::cancelPerform(this, kSearchPerformName);
    // "this" serves with the name as the key for cancelling. The block itself holds a weak
    // pointer, so a waiting search does not keep a closed screen alive.
    oskit::MainQueue::performAfter(this, kSearchPerformName, kSearchPauseMillis, [weak] {
        if (auto screen = weak.lock()) screen->searchAllLocationsWithKeyWord();
    });
}

// Reads keyWord_ when it runs, not when it was scheduled, and so uses the latest text.
void LocationViewController::searchAllLocationsWithKeyWord()
{
    oskit::device::MapPOIKeywordsSearchRequest request;
    request.keywords = keyWord_;
    // Comes from the last reverse geocoding and is empty until one has answered. With cityLimit
    // set, it asks for places in that city alone.
    request.city = myCity_;
    request.cityLimit = true;
    request.requireExtension = true;
    request.requireSubPOIs = true;
    search_->poiKeywordsSearch(request);
}

void LocationViewController::onPOISearchDone_response(const oskit::device::MapPOIKeywordsSearchRequest&,
                                                      const oskit::device::MapPOISearchResponse& response)
{
    // An empty answer keeps the previous results on screen.
    if (response.pois.empty()) return;
    // The places are kept here because the table's rows and a tap on them are looked up in
    // searchResults_ by index. The list for the results controller is built in the same order.
    searchResults_ = response.pois;
    std::vector<LocationSearchResult> shown;
    for (const auto& place : searchResults_) shown.push_back({place.name, place.address});
    searchResultVC_->setSearchResults(std::move(shown));
    // Reloads after searchResults_ has changed, since row count and cells are read from it.
    searchResultVC_->tableView()->reloadData();
}

// Sends the chosen point and closes the screen. Without a point, a place name or a living delegate
// it returns and leaves the screen open; an empty locationInfo_ does not stop it.
void LocationViewController::sendLocationMessage()
{
    // Locked once and held, so the delegate cannot be destroyed between the check and the call.
    auto delegate = locMsgDelegate_.lock();
    if (!location_ || locName_.empty() || !delegate) return;
    delegate->sendLocationMessageWithLatitude_andLongitude_andLoctionInf_andLocName(location_->latitude, location_->longitude,
                                                                                    locationInfo_, locName_);
    if (auto* navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void LocationViewController::displayTheMapView()
{
    CGSize size = view()->bounds().size;
    // For a view 667 high the map gets 667 - 80 - 64 = 523 points. The name label starts right
    // there, at 667 - 144, and the address 40 points lower.
    configureMap({{0, 0}, {size.width, size.height - 80 - kBarsHeight}});
    if (hasDisplayCoordinates_) mapView_->setCenterCoordinate({latitude, longitude});
    view()->addSubview(mapView_);
    setTitle(L("Sharing location"));

    // On a 375-point screen the label ends at 10 + 285 = 295, which leaves 10 points before the
    // button at 305.
    auto nameLabel = std::make_shared<UILabel>(CGRect{{10, size.height - 144}, {screenWidth() - 90, 50}});
    nameLabel->setFont(UIFont::systemFontOfSize(20));
    nameLabel->setText(locationName);
    nameLabel->setExpectsTruncation(true);
    view()->addSubview(nameLabel);
    auto addressLabel = std::make_shared<UILabel>(CGRect{{10, size.height - 104}, {screenWidth() - 90, 30}});
    addressLabel->setFont(UIFont::systemFontOfSize(15));
    addressLabel->setText(locInfoString);
    addressLabel->setExpectsTruncation(true);
    view()->addSubview(addressLabel);

    navigationButton_ = UIButton::buttonWithType(UIButtonType::custom);
    navigationButton_->setFrame({{screenWidth() - 70, size.height - 134}, {60, 60}});
    navigationButton_->setBackgroundColor(AppLook::blueColor());
    // Half of the 60-point side, which makes the button a circle.
    navigationButton_->layer().cornerRadius = 30;
    navigationButton_->setTitle_forState(L("Navigation"), UIControlStateNormal);
    // The word shrinks to the round button's width rather than being cut.
    navigationButton_->setContentEdgeInsets({0, 4, 0, 4});
    navigationButton_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    navigationButton_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    navigationButton_->titleLabel()->setMinimumScaleFactor(0.5);
    navigationButton_->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
    navigationButton_->addTarget_action_forControlEvents(self(), &LocationViewController::openNaviApp,
                                                         UIControlEventTouchUpInside);
    // Without a point there is no destination to hand over.
    navigationButton_->setHidden(!hasDisplayCoordinates_);
    view()->addSubview(navigationButton_);
}

// Offers the map apps this device can open in an action sheet. A choice returns through
// actionSheet_clickedButtonWithTitle, which opens the matching app.
void LocationViewController::openNaviApp()
{
    if (!hasDisplayCoordinates_) return;
    auto& application = UIApplication::sharedApplication();
    naviSheet_ = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, std::nullopt,
                                                                                    UIAlertControllerStyle::actionSheet);
    std::weak_ptr<LocationViewController> weak = self();
    // Builds a handler that carries a fixed English key, while the button shows the translated
    // text. The later comparison therefore works in any language.
    auto choice = [weak](const std::string& title) {
        return [weak, title](UIAlertAction&) {
            if (auto screen = weak.lock()) screen->actionSheet_clickedButtonWithTitle(title);
        };
    };
    naviSheet_->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel, {}));
    // Each app is offered if the system can open its address, so the sheet may hold nothing but
    // Cancel.
    if (application.canOpenURL(kAmapScheme))
        naviSheet_->addAction(UIAlertAction::actionWithTitle_style_handler(L("Amap"), UIAlertActionStyle::defaultStyle,
                                                                           choice("Amap")));
    if (application.canOpenURL(kBaiduScheme))
        naviSheet_->addAction(UIAlertAction::actionWithTitle_style_handler(
            L("Baidu map"), UIAlertActionStyle::defaultStyle, choice("Baidu map")));
    if (application.canOpenURL(std::string(kSystemMapAddress) + "/"))
        naviSheet_->addAction(UIAlertAction::actionWithTitle_style_handler(
            L("Apple map"), UIAlertActionStyle::defaultStyle, choice("Apple map")));
    presentViewController_animated_completion(naviSheet_, true);
}

// The keys must match those passed to choice in openNaviApp letter for letter; any other text is
// ignored.
void LocationViewController::actionSheet_clickedButtonWithTitle(const std::string& title)
{
    if (title == "Amap") openAmap();
    else if (title == "Baidu map") openBaiduMap();
    else if (title == "Apple map") openSystemMap();
}

// Fills in the destination and leaves the start fields empty. For 39.9, 116.4 the middle part
// reads "&dlat=39.900000&dlon=116.400000".
std::string LocationViewController::amapURL(const std::string& appName, double lat, double lon, const std::string& name)
{
    return std::string(kAmapScheme) + "path?sourceApplication=" + escaped(appName) +
           "&sid=BGVIS1&slat=&slon=&sname=&did=BGVIS2&dlat=" + coordinateText(lat) + "&dlon=" + coordinateText(lon) +
           "&dname=" + escaped(name) + "&dev=0&t=0";
}

// Names the destination by text instead of coordinates, so the city goes along as the region in
// which to look for it. The origin is the Chinese for "my location".
std::string LocationViewController::baiduMapURL(const std::string& name, const std::string& city)
{
    return std::string(kBaiduScheme) + "map/direction?origin=" + escaped("我的位置") + "&destination=" + escaped(name) +
           "&mode=driving&region=" + escaped(city);
}

// The destination is written as latitude, then longitude, with a comma between. "Current+Location"
// is already in encoded form, the plus standing for a space, so it is not passed through escaped.
std::string LocationViewController::systemMapURL(double lat, double lon)
{
    return std::string(kSystemMapAddress) + "/?daddr=" + coordinateText(lat) + "," + coordinateText(lon) +
           "&saddr=Current+Location";
}

void LocationViewController::openAmap()
{
    auto& application = UIApplication::sharedApplication();
    // Repeats the sheet's check, so a direct call without the app installed ends in a message.
    if (!application.canOpenURL(kAmapScheme)) {
        showFailureTip(L("Please install amap application"));
        return;
    }
    // An app without a display name sends an empty one; the route does not depend on it.
    auto appName = oskit::MainBundle::stringForInfoDictionaryKey("CFBundleDisplayName").value_or("");
    application.openURL(amapURL(appName, latitude, longitude, locationName));
}

void LocationViewController::openBaiduMap()
{
    auto& application = UIApplication::sharedApplication();
    if (!application.canOpenURL(kBaiduScheme)) {
        showFailureTip(L("Please install baidu map application"));
        return;
    }
    // myCity_ is the city found for the received point. It is still empty if reverse geocoding has
    // not answered yet.
    application.openURL(baiduMapURL(locationName, myCity_));
}

void LocationViewController::openSystemMap()
{
    // Uses the received coordinates, not location_, which belongs to the choosing mode. The
    // availability check was made when the sheet was built.
    UIApplication::sharedApplication().openURL(systemMapURL(latitude, longitude));
}
