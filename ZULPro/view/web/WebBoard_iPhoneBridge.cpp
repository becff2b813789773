// The script bridge of the web page screen: what a page of the company's web server can ask of
// the app, and the answers written back into the page.
#include <cmath>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJEncryptUtil.h"
#include "ZULPro/common/LocationManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/NSStringBase64.h"
#include "ZULPro/view/PublicAccount/PublicDetailController.h"
#include "ZULPro/view/PublicAccount/PublicListController.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/me/DatePickerSheet.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/media/MP_ImageBrowser.h"
#include "ZULPro/view/web/ScriptText.h"
#include "ZULPro/view/web/WebAddress.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "ZULPro/view/web/WebErrorPage.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/JsonItem.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"
#include "oskit/web/WKScriptMessage.h"
#include "oskit/web/WKWebView.h"
#include "oskit/web/WebScriptBridge.h"

// Location reports for a page's "getLocation".
class WebBoard_iPhone::Location : public LocationSuccedDelegate {
public:
    // Keeps the board weakly because the board owns this object through location_; a strong
    // pointer back would keep both alive for good.
    explicit Location(std::weak_ptr<WebBoard_iPhone> board) : board_(std::move(board)) {}
    void getUserLocation_andLocationInfo(const std::optional<oskit::device::CLLocation>& location,
                                         const std::optional<std::string>& address) override
    {
        // A report without a position is dropped and the request stays open, so a later report
        // with a position can still answer the page. An absent address is passed on as empty text.
        auto board = board_.lock();
        if (!board || !location) return;
        board->reportLocation(location->latitude, location->longitude, location->horizontalAccuracy,
                              address.value_or(""));
    }

private:
    std::weak_ptr<WebBoard_iPhone> board_;
};

// The callback name comes from the page and becomes part of a script, so anything that is no plain
// function name gives an empty script. Text is handed over as it is, other values as their JSON
// text: for the callback "onPick", the object {"id":7} arrives as the text {"id":7}, which the
// page has to parse itself, while the text ok arrives as ok without extra JSON quotes. No value
// gives "onPick();".
std::string WebBoard_iPhone::answerScript(const std::string& callback, const std::optional<Json::Value>& value)
{
    if (!ScriptText::isFunctionName(callback)) return {};
    if (!value) return callback + "();";
    const std::string text = value->isString() ? value->asString() : oskit::JsonText::write(*value);
    return callback + "(" + ScriptText::literal(text) + ");";
}

// Needs webView_ and navigation_ to be made already, and a board that is owned by a shared_ptr, as
// shared_from_this() is used; so it can't run from the constructor. The handlers hold the board
// weakly because the board owns the bridge that owns them.
void WebBoard_iPhone::setupBridge()
{
    oskit::web::WebScriptBridge::enableLogging(true);
    bridge_ = oskit::web::WebScriptBridge::bridgeForWebView(webView_);
    bridge_->setWebViewDelegate(navigation_);
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    bridge_->registerHandler("IMClient.function", [weak](const oskit::web::WKScriptMessage& message) {
        auto board = weak.lock();
        if (board && board->acceptsMessageFrom(message)) board->handleFunction(message);
    });
    // Unlike the "refreshWebview" request in dispatch(), which reloads what the web view holds,
    // this goes through reloadView() and builds the address again. That is what the error page
    // needs, since reloading the error page itself would not bring back the real one.
    bridge_->registerHandler("IMClient.refreshWebview", [weak](const oskit::web::WKScriptMessage& message) {
        auto board = weak.lock();
        if (!board) return;
        // The app's own error page asks for the real page again.
        if (board->acceptsMessageFrom(message) || message.pageURL == WebErrorPage::address(true) ||
            message.pageURL == WebErrorPage::address(false))
            board->reloadView();
    });
    // Only pops the board. The "closeWindow" request in dispatch() goes through closeWindow()
    // instead, which also hands a value to closeBlock_.
    bridge_->registerHandler("IMClient.closeWindow", [weak](const oskit::web::WKScriptMessage& message) {
        auto board = weak.lock();
        if (!board || !board->acceptsMessageFrom(message)) return;
        if (auto* own = board->stack()) own->popBoardAnimated(true);
    });
}

// Judges by the address the message itself carries, not by url_, which is only the address the
// screen was given.
bool WebBoard_iPhone::acceptsMessageFrom(const oskit::web::WKScriptMessage& message) const
{
    // Asked on every message: the page may have moved to another site since it loaded.
    if (isCompanyAddress(message.pageURL)) return true;
    OSKIT_LOG_WARN("bridge: refused %s from a page of another site", message.name.c_str());
    return false;
}

// Takes a request such as {"fun":"selectDate","params":["2","k7"],"callback":"onDate"}, stores its
// parameters and callback in the board, then dispatches by name. There is one such store for the
// whole board: a later request replaces it, and answers that come after a delay read whatever it
// holds then. A body that is not text or not a JSON object is ignored and leaves the store as it
// was.
void WebBoard_iPhone::handleFunction(const oskit::web::WKScriptMessage& message)
{
    if (!message.bodyIsText) return;
    const auto request = oskit::JsonText::parse(message.body);
    if (!request || !request->isObject()) return;
    const Json::Value& params = (*request)["params"];
    // Anything but an array becomes an empty array, so param() and withID() can rely on the type.
    currentParams_ = params.isArray() ? params : Json::Value(Json::arrayValue);
    const Json::Value& callback = (*request)["callback"];
    // Cleared first, so that a request without a callback is not answered through the callback of
    // the one before.
    currentCallbackName_.reset();
    if (callback.isString() && !callback.asString().empty()) currentCallbackName_ = callback.asString();
    // Dispatch comes last because the functions it calls read currentParams_ and
    // currentCallbackName_.
    const Json::Value& fun = (*request)["fun"];
    if (fun.isString()) dispatch(fun.asString());
}

// A name that matches none of these is ignored, and the page gets no answer. Names are compared
// exactly, case included.
void WebBoard_iPhone::dispatch(const std::string& fun)
{
    if (fun == "selectContacts") return selectContacts();
    if (fun == "getUserInfo") return getUserInfo();
    if (fun == "startGzh") return pushBoard(oskit::board::Board::board<PublicListController>());
    if (fun == "openInNewWindow") return openInNewWindow();
    if (fun == "closeWindow") {
        // A missing first parameter and a JSON null both count as no value, so an opener's
        // callback is then called without an argument.
        const Json::Value value = param(0);
        return closeWindow(value.isNull() ? std::nullopt : std::optional<Json::Value>(value));
    }
    if (fun == "downloadFile") return downloadFile();
    if (fun == "selectDate") return selectDate();
    if (fun == "getLocation") return getLocation();
    if (fun == "refreshWebview") {
        if (webView_) webView_->reload();
        return;
    }
    if (fun == "liveBroadcast") return pushMeetingList(true);
    if (fun == "startAVMeeting") return pushMeetingList(false);
    if (fun == "setNavigationBar") return setNavigationBar(param(0));
    if (fun == "startShareMenu") return startShareMenu();
    if (fun == "popToRootWindow") return popToRootWindow();
    if (fun == "showServiceAccDetail") return showServiceAccDetail();
    if (fun == "dealImgByMobile") return dealImgByMobile();
}

// An index past the end gives a null value, so callers can test the type without checking the
// count first.
Json::Value WebBoard_iPhone::param(Json::ArrayIndex index) const
{
    return index < currentParams_.size() ? currentParams_[index] : Json::Value();
}

// The last parameter goes back to the page as "id", so that it can match an answer to its request:
// with the parameters ["2","k7"] the answer gets "id":"k7". With a single parameter, that one
// serves both as argument and as id. Without parameters the object is returned unchanged.
Json::Value WebBoard_iPhone::withID(Json::Value object) const
{
    if (!currentParams_.empty()) object["id"] = currentParams_[currentParams_.size() - 1];
    return object;
}

// Does nothing when the request named no callback, so callers need not check. The script goes
// through IOS_JS(), which looks again at which page is loaded.
void WebBoard_iPhone::answer(const Json::Value& value)
{
    if (!currentCallbackName_) return;
    IOS_JS(answerScript(*currentCallbackName_, value));
}

// Opens the contact picker and answers only when its sure block runs. The first parameter chooses
// the mode: true or a number other than 0 lets the user pick several; everything else, text such
// as "1" included, means a single pick.
void WebBoard_iPhone::selectContacts()
{
    const Json::Value multiple = param(0);
    auto picker = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
    picker->setHidesBottomBarWhenPushed(true);
    const bool many = multiple.isBool() ? multiple.asBool() : multiple.isNumeric() && multiple.asDouble() != 0;
    picker->setIsSelectMode(many);
    picker->setIsSingleMode(!many);
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    // The picker works with user IDs; they are turned into users here. The board is held weakly
    // because it may be gone by the time the user confirms.
    picker->setSureBlock([weak](const std::vector<std::string>& userIDs) {
        if (auto board = weak.lock()) board->answerContacts(XJDataHelper::getUserByUserIDList(userIDs));
    });
    if (auto* own = stack()) own->pushBoard_animated(picker, true);
}

void WebBoard_iPhone::answerContacts(const std::vector<std::shared_ptr<XJUser>>& users)
{
    Json::Value contacts(Json::arrayValue);
    for (const auto& user : users) {
        Json::Value contact;
        contact["emptype"] = 1;
        contact["empid"] = user->ID().value_or("");
        contact["empname"] = user->name().value_or("");
        contact["pic"] = user->pic().value_or("");
        contacts.append(contact);
    }
    // The id travels as an extra last element, since the answer is an array and has no place for a
    // key of its own. Two users and the parameters [true,"k7"] give three elements, the last being
    // {"id":"k7"}. The page has to tell it from a contact.
    if (!currentParams_.empty()) contacts.append(withID(Json::Value(Json::objectValue)));
    answer(contacts);
}

// Without login information the callback is not called at all. Fields that are absent are sent as
// empty text, so the page finds the same keys in each answer.
void WebBoard_iPhone::getUserInfo()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    if (!info) return;
    Json::Value user;
    user["account"] = info->account().value_or("");
    user["password"] = XJEncryptUtil::encryptPwd(info->password()).value_or("");
    user["ssid"] = info->SSID().value_or("");
    answer(withID(user));
}

void WebBoard_iPhone::openInNewWindow()
{
    const Json::Value address = param(0);
    const Json::Value title = param(1);
    // Without an address the new screen would open the Apps page in its place.
    if (!address.isString() || address.asString().empty()) return;
    auto page = oskit::board::Board::board<WebBoard_iPhone>();
    // The address comes from the page, so the new screen is told not to need a token.
    page->setIsNeedToken(false);
    page->setUrl(address.asString());
    if (title.isString()) page->setBarTitle(title.asString());
    page->setHidesBottomBarWhenPushed(true);
    // The callback name is copied into the block, because currentCallbackName_ may belong to
    // another request when the new screen closes. The answer then runs in this opener's page, not
    // in the page that was closed. Without a callback the new screen gets no close block.
    if (currentCallbackName_) {
        std::weak_ptr<WebBoard_iPhone> opener = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
        page->setCloseBlock([opener, callback = *currentCallbackName_](std::optional<Json::Value> value) {
            if (auto board = opener.lock()) board->IOS_JS(answerScript(callback, value));
        });
    }
    if (auto* own = stack()) own->pushBoard_animated(page, false);
}

// Hands the value to the opener first, then gives up the bridge, then leaves the screen. How it
// leaves depends on the navigation controller: with fewer than two controllers there is nothing to
// go back to, so the whole controller is dismissed; otherwise goBack() follows after
// kCloseDelayMillis.
void WebBoard_iPhone::closeWindow(const std::optional<Json::Value>& value)
{
    if (closeBlock_) closeBlock_(value);
    if (bridge_) bridge_->detach();
    bridge_.reset();
    auto* navigation = navigationController();
    if (!navigation) return;
    if (navigation->viewControllers().size() < 2) {
        navigation->dismissViewControllerAnimated_completion(true);
        return;
    }
    // With another screen on top, going back would not concern this one, so nothing is scheduled.
    if (navigation->topViewController() != this) return;
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    oskit::MainQueue::performAfter(this, "goBack", kCloseDelayMillis, [weak] {
        if (auto board = weak.lock()) board->goBack();
    });
}

// Opens the attachment screen for a file the page names by address, name, size and MD5. Only the
// address is required to be text; a name or MD5 of another type becomes empty.
void WebBoard_iPhone::downloadFile()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const Json::Value address = param(0);
    const Json::Value name = param(1);
    const Json::Value size = param(2);
    const Json::Value md5 = param(3);
    if (!address.isString()) return;
    const std::string webserver = info ? info->webserver().value_or("") : std::string();
    FileInfoModel file;
    // Splitting at the placeholder and joining with the server's address replaces each occurrence:
    // "[webserver]/f/a.doc" splits into "" and "/f/a.doc", and the join puts the server before the
    // path. This comes before encoding, which might otherwise alter the brackets. Without login
    // information the placeholder is replaced by nothing.
    file.filePath =
        WebAddress::encoded(oskit::TextPieces::join(oskit::TextPieces::split(address.asString(), "[webserver]"), webserver));
    file.fileName = name.isString() ? name.asString() : std::string();
    // A size beyond the range reads as the largest one.
    const std::int64_t bytes = size.isIntegral() ? oskit::JsonItem(size).integer().value_or(0) : 0;
    // Pages may send the size as a number or as text: 2048 and "2048" both give 2048. A number of
    // zero or below leaves fileSize as the model starts it.
    if (bytes > 0) {
        file.fileSize = static_cast<std::uint64_t>(bytes);
    } else if (size.isString()) {
        file.fileSize = std::strtoull(size.asCString(), nullptr, 10);
    }
    file.md5 = md5.isString() ? md5.asString() : std::string();
    auto detail = oskit::board::Board::board<AttachDetailBoard_iPhone>();
    detail->setFileInfo(file);
    detail->setIsWebMode(true);
    if (auto* own = stack()) own->pushBoard_animated(detail, true);
}

// The first parameter chooses what can be picked, as a number or as text: 0 is time, 2 is date and
// time, other values are date. Text that does not start with a number reads as 0 through atol,
// hence time.
void WebBoard_iPhone::selectDate()
{
    const Json::Value kind = param(0);
    const long which = kind.isString() ? std::atol(kind.asCString()) : oskit::JsonItem(kind).integer().value_or(0);
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    auto sheet = std::make_shared<DatePickerSheet>(oskit::Clock::current()->wallSeconds(), std::nullopt,
                                                   [weak](double seconds) {
                                                       auto board = weak.lock();
                                                       if (!board || !board->currentCallbackName_) return;
                                                       Json::Value moment;
                                                       // The sheet reports seconds and the page gets whole
                                                       // milliseconds, rounded down: 1700000000.5 becomes
                                                       // 1700000000500.
                                                       moment["timestamp"] =
                                                           static_cast<Json::Int64>(std::floor(seconds * 1000));
                                                       board->answer(board->withID(moment));
                                                   });
    // Called for its effect, as the result is unused: the view is asked for before picker() is
    // used below.
    sheet->view();
    sheet->picker()->setDatePickerMode(which == 0   ? oskit::ui::UIDatePickerMode::time
                                       : which == 2 ? oskit::ui::UIDatePickerMode::dateAndTime
                                                    : oskit::ui::UIDatePickerMode::date);
    presentViewController_animated_completion(sheet, true);
}

void WebBoard_iPhone::getLocation()
{
    // One location request runs at a time. A further call starts nothing, but handleFunction() has
    // already stored its callback and parameters, so the one report to come answers the latest
    // request.
    if (startLocation_) return;
    startLocation_ = true;
    if (!location_) location_ = std::make_shared<Location>(std::static_pointer_cast<WebBoard_iPhone>(shared_from_this()));
    auto service = LocationManager::shareLocationManager();
    service->setLocationSuccedDelegate(location_);
    service->startUpdatingLocation();
}

// Ends the request that getLocation() began. The flag is cleared first, so later reports for the
// same request are dropped, and then the shared service is stopped and its delegate taken away.
void WebBoard_iPhone::reportLocation(double latitude, double longitude, double accuracy, const std::string& address)
{
    if (!startLocation_) return;
    startLocation_ = false;
    auto service = LocationManager::shareLocationManager();
    service->cleanUpAction();
    service->setLocationSuccedDelegate({});
    // Rounds to six decimal places: 39.9087234 becomes 39908723.4, then 39908723, then 39.908723.
    const auto sixPlaces = [](double degrees) { return std::round(degrees * 1e6) / 1e6; };
    Json::Value place;
    place["latitude"] = sixPlaces(latitude);
    place["longitude"] = sixPlaces(longitude);
    place["accuracy"] = accuracy;
    place["address"] = address;
    answer(withID(place));
    // Forgets the callback, so it is used for this one report only.
    currentCallbackName_.reset();
}

void WebBoard_iPhone::pushMeetingList(bool live)
{
    auto meetings = std::make_shared<MeetingListBoard_iPhone>();
    meetings->setIsLiveOrNot(live);
    if (auto* own = stack()) own->pushBoard_animated(meetings, true);
}

void WebBoard_iPhone::pushBoard(const std::shared_ptr<oskit::board::Board>& next)
{
    if (auto* own = stack()) own->pushBoard_animated(next, true);
}

void WebBoard_iPhone::showServiceAccDetail()
{
    const Json::Value account = param(0);
    // fromJSON gets an object or is not called; other types are ignored.
    if (!account.isObject()) return;
    PublicDetailModel model = PublicDetailModel::fromJSON(account);
    // The introduction comes as Base64 of its UTF-8 text.
    if (model.account_intro) model.account_intro = NSStringBase64::decodeBase64(*model.account_intro);
    auto* navigation = navigationController();
    if (navigation) navigation->pushViewController_animated(PublicDetailController::initWithPublicDetailModel(model), true);
}

// The panel opens even without options. shareUrl_ then keeps the value it had, as only a text in
// "shared_url" replaces it.
void WebBoard_iPhone::startShareMenu()
{
    const Json::Value options = param(0);
    if (options.isObject() && options["shared_url"].isString()) shareUrl_ = options["shared_url"].asString();
    addShareView();
}

void WebBoard_iPhone::popToRootWindow()
{
    if (auto* own = stack()) own->popToFirstBoardAnimated(true);
}

void WebBoard_iPhone::dealImgByMobile()
{
    const Json::Value pictures = param(0);
    if (!pictures.isArray() || pictures.empty()) return;
    std::vector<std::string> addresses;
    for (const auto& picture : pictures)
        if (picture.isString()) addresses.push_back(picture.asString());
    // Also needed for the clamp below, whose upper bound would be -1 for an empty list.
    if (addresses.empty()) return;
    const Json::Value at = param(1);
    // Brings the page's index into the list of kept addresses: with three pictures, 5 becomes 2
    // and -1 becomes 0. Entries that are not text have been left out, so the index counts without
    // them.
    const auto index = std::clamp<std::int64_t>(oskit::JsonItem(at).integer().value_or(0), 0,
                                                static_cast<std::int64_t>(addresses.size()) - 1);
    auto browser = MP_ImageBrowser::initWithFrame_imageURLs(oskit::ui::UIScreen::mainScreen().bounds(), addresses);
    browser->setSelectedIndex(index);
    browser->setWindowLevel(oskit::ui::UIWindowLevelAlert);
    browser->makeKeyAndVisible();
    // The board keeps the window, because the local pointer ends with this method. The next call
    // replaces it.
    imageBrowser_ = std::move(browser);
}
