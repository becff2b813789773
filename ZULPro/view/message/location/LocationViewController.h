/*
 * Declares one controller that acts as data source and delegate for two tables and also listens to
 * the map search, the search bar and the locator. Lookups are answered later:
 * onReGeocodeSearchDone_response brings the nearby places and onPOISearchDone_response the keyword
 * results, while getUserLocation_andLocationInfo reports the own position. The chosen point, its
 * address and its name are held in location_, locationInfo_ and locName_, which is what a send
 * hands over. The received location or the delegate has to be set before the screen is pushed.
 */
#pragma once
// The location screen. In pick mode the user chooses a place to send: a map following the own
// position, the places near the chosen point, a place search by keyword and "Send", which hands
// the point, its address and its name to the delegate. In display mode it shows a received
// location with its name and address and hands the destination over to a navigation app.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/common/LocationSearchViewController.h"
#include "ZULPro/common/LocationSuccedDelegate.h"
#include "ZULPro/view/message/location/ReGeocodeAnnotation.h"
#include "ZULPro/view/message/location/ReceivedLocation.h"
#include "ZULPro/view/message/location/SendLocationMessageDelegate.h"
#include "oskit/device/MapSearchAPI.h"
#include "oskit/device/MapView.h"
#include "oskit/ui/UIActivityIndicatorView.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UISearchController.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UIViewController.h"

class LocationViewController : public oskit::ui::UIViewController,
                               public LocationSuccedDelegate,
                               public oskit::device::MapSearchDelegate,
                               public oskit::ui::UITableViewDataSource,
                               public oskit::ui::UITableViewDelegate,
                               public oskit::ui::UISearchBarDelegate,
                               public oskit::ui::UISearchResultsUpdating {
    OSKIT_CLASS(LocationViewController, oskit::ui::UIViewController)

public:
    static constexpr double kZoomLevel = 15.1;
    // The quiet time after the last keystroke before a search starts. Keys typed at 0, 200 and 400
    // ms give one request, at 900 ms.
    static constexpr std::int64_t kSearchPauseMillis = 500;
    static constexpr const char* kAmapScheme = "iosamap://";
    static constexpr const char* kBaiduScheme = "baidumap://";
    static constexpr const char* kSystemMapAddress = "http://maps.apple.com";

    // Display mode for a received location text; only the fields it has are shown.
    void setReceivedLocation(const ReceivedLocation& location);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override { return oskit::ui::UIStatusBarStyle::lightContent; }

    void displayTheMapView();
    void addSearchLocationView();
    void mapViewInitial();
    void addSearchResultsView();
    void setupNaviBar();
    // The answer arrives later in onReGeocodeSearchDone_response, so nothing that depends on the
    // new places may follow this call directly.
    void searchReGeocodeWithLatitude_andLongitude(double latitude, double longitude);
    // Takes no arguments, so the keyword and the city must already be stored in the object when
    // the pause ends.
    void searchAllLocationsWithKeyWord();
    // Looks up the surroundings of the own position again and returns the check mark to row 0, but
    // leaves the chosen point as it is. Without an own position no request goes out.
    void getUserLocation();
    // With no chosen point this sends nothing and the screen stays open; otherwise the delegate is
    // called and the screen goes back.
    void sendLocationMessage();
    // Does nothing for a received location without coordinates, since there is no destination to
    // hand over.
    void openNaviApp();
    // The choice is recognised by its text, so the titles offered by the sheet and the ones
    // compared here have to change together.
    void actionSheet_clickedButtonWithTitle(const std::string& title);
    void openAmap();
    void openBaiduMap();
    void openSystemMap();

    // The hand-off addresses: every text from outside is escaped on its own.
    static std::string amapURL(const std::string& appName, double latitude, double longitude, const std::string& name);
    // Names the destination by text and city instead of coordinates, so the city from the reverse
    // geocode is needed to tell equal place names apart.
    static std::string baiduMapURL(const std::string& name, const std::string& city);
    // Coordinates are written with six decimals: 39.9087 becomes 39.908700.
    static std::string systemMapURL(double latitude, double longitude);

    // An empty location means that positioning failed.
    void getUserLocation_andLocationInfo(const std::optional<oskit::device::CLLocation>& location,
                                         const std::optional<std::string>& address) override;
    void onReGeocodeSearchDone_response(const oskit::device::MapReGeocodeSearchRequest& request,
                                        const oskit::device::MapReGeocodeSearchResponse& response) override;
    // An empty answer keeps the earlier results on screen.
    void onPOISearchDone_response(const oskit::device::MapPOIKeywordsSearchRequest& request,
                                  const oskit::device::MapPOISearchResponse& response) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    // Serves both tables. A row picked in the search results also makes those results the new
    // nearby list, with the same row checked.
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void searchBarTextDidBeginEditing(oskit::ui::UISearchBar& searchBar) override;
    void searchBar_textDidChange(oskit::ui::UISearchBar& searchBar, const std::string& text) override;
    // Left empty because searchBar_textDidChange already starts the search, with its pause.
    void updateSearchResultsForSearchController(oskit::ui::UISearchController&) override {}

    // Set before pushing.
    void setLocMsgDelegate(std::weak_ptr<SendLocationMessageDelegate> delegate) { locMsgDelegate_ = std::move(delegate); }
    bool displayPoiOrNot = false;
    std::string locationName;
    std::string locInfoString;
    double latitude = 0;
    double longitude = 0;

    const std::shared_ptr<oskit::device::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableview() const { return tableview_; }
    const std::shared_ptr<oskit::ui::UISearchController>& searchVC() const { return searchVC_; }
    const std::shared_ptr<LocationSearchViewController>& searchResultVC() const { return searchResultVC_; }
    const std::vector<oskit::device::MapPOI>& regionArr() const { return regionArr_; }
    const std::vector<oskit::device::MapPOI>& searchResults() const { return searchResults_; }
    const std::optional<oskit::device::MapGeoPoint>& location() const { return location_; }
    const std::string& locationInfo() const { return locationInfo_; }
    const std::string& locName() const { return locName_; }
    const std::string& myCity() const { return myCity_; }
    std::int64_t previousSelectRow() const { return previousSelectRow_; }
    const std::shared_ptr<oskit::ui::UIButton>& navigationButton() const { return navigationButton_; }

private:
    std::shared_ptr<LocationViewController> self();
    void configureMap(oskit::ui::CGRect frame);
    void setTitleLabel(const std::string& text);
    void moveCheckMarkTo(std::int64_t row);
    // Compares addresses, so a table other than the nearby list is treated as the search results.
    bool isNearbyList(const oskit::ui::UITableView& tableView) const { return &tableView == tableview_.get(); }
    void showFailureTip(const std::string& text);

    // Tells a missing position apart from the valid point 0, 0, which latitude and longitude also
    // hold by default.
    bool hasDisplayCoordinates_ = true;
    // Empty until a point is known, which is how a send can tell that there is nothing to hand
    // over.
    std::optional<oskit::device::MapGeoPoint> location_;
    // The chosen point is still the own position (no place has been picked since).
    bool locationIsMyLocation_ = false;
    // Weak, so this screen does not keep its receiver alive; the owner has to hold it until the
    // send.
    std::weak_ptr<SendLocationMessageDelegate> locMsgDelegate_;
    std::shared_ptr<oskit::device::MapView> mapView_;
    std::shared_ptr<oskit::device::MapSearchAPI> search_;
    // The row number is the index into this list, so replacing it calls for a table reload and a
    // matching check mark.
    std::vector<oskit::device::MapPOI> regionArr_;
    std::shared_ptr<oskit::ui::UITableView> tableview_;
    std::shared_ptr<oskit::ui::UISearchController> searchVC_;
    std::shared_ptr<LocationSearchViewController> searchResultVC_;
    std::vector<oskit::device::MapPOI> searchResults_;
    std::optional<oskit::device::MapGeoPoint> myLocation_;
    std::string locationInfo_;
    std::string locName_;
    // The row that holds the check mark, needed to clear it when another row is chosen.
    std::int64_t previousSelectRow_ = 0;
    std::shared_ptr<oskit::ui::UIActivityIndicatorView> activityView_;
    // Empty until the first reverse geocode answer; a keyword search before that carries an empty
    // city.
    std::string myCity_;
    std::string keyWord_;
    std::shared_ptr<oskit::ui::UIButton> navigationButton_;
    std::shared_ptr<oskit::ui::UIAlertController> naviSheet_;
};
