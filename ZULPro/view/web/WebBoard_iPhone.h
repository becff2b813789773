#pragma once
// The one screen of the app that shows a web page: the Apps tab, web applications, cards,
// articles, roaming-message pages and pages a page opens. It builds the page's address from the
// session (placeholders, access token), loads it in a web view, hands the page the app's cookies,
// shows a loading indicator and an error page, answers the page's dialogs, and serves the page's
// script bridge ("IMClient.function" and friends), its navigation bar and its share panel.
//
// The bridge answers only pages of the company's own web server, checked on every message.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <json/json.h>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LocationSuccedDelegate.h"
#include "ZULPro/view/web/NavBarModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UIColor.h"
#include "oskit/web/WKNavigationDelegate.h"
#include "oskit/web/WKUIDelegate.h"

namespace oskit::ui {
class UIButton;
class UIPopupMenu;
class UITipsView;
class UIView;
class UIWindow;
}  // namespace oskit::ui
namespace oskit::web {
class WKWebView;
class WebScriptBridge;
struct WKScriptMessage;
}  // namespace oskit::web

class WebBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(WebBoard_iPhone, oskit::board::Board)

public:
    using CloseBlock = std::function<void(std::optional<Json::Value>)>;

    static constexpr double kLoadTimeoutSeconds = 10;
    static constexpr std::int64_t kCloseDelayMillis = 200;
    static constexpr std::int64_t kErrorPageDelayMillis = 200;
    static constexpr std::int64_t kLoginReloadDelayMillis = 10;
    static constexpr double kSharePanelHeight = 170;
    static constexpr double kNavigationBarHeight = 64;  // the status bar's 20 points included
    static constexpr double kTabBarHeight = 49;

    WebBoard_iPhone();
    ~WebBoard_iPhone() override;

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    // Absent: the title is the localised "Apps".
    const std::optional<std::string>& barTitle() const { return barTitle_; }
    void setBarTitle(std::string title) { barTitle_ = std::move(title); }
    bool isNeedToken() const { return isNeedToken_; }
    void setIsNeedToken(bool on) { isNeedToken_ = on; }
    bool showBar() const { return showBar_; }
    bool hideHUD() const { return hideHUD_; }
    void setHideHUD(bool on) { hideHUD_ = on; }
    bool isFirstWeb() const { return isFirstWeb_; }
    void setIsFirstWeb(bool on) { isFirstWeb_ = on; }
    void setCloseBlock(CloseBlock block) { closeBlock_ = std::move(block); }

    // The link the page can be shared as.
    const std::string& appcode() const { return appcode_; }
    void setAppcode(std::string code) { appcode_ = std::move(code); }
    const std::string& appname() const { return appname_; }
    void setAppname(std::string name) { appname_ = std::move(name); }
    const std::string& articleTitle() const { return articleTitle_; }
    void setArticleTitle(std::string title) { articleTitle_ = std::move(title); }
    const std::string& desc() const { return desc_; }
    void setDesc(std::string desc) { desc_ = std::move(desc); }
    const std::string& icon() const { return icon_; }
    void setIcon(std::string icon) { icon_ = std::move(icon); }

    const std::optional<std::string>& token() const { return token_; }
    // A token request has been sent and not answered yet.
    bool isRequestingToken() const { return tokenRequests_ > 0; }
    bool isLoad() const { return isLoad_; }
    const std::shared_ptr<oskit::web::WKWebView>& webView() const { return webView_; }
    bool hasBridge() const { return bridge_ != nullptr; }
    const Json::Value& currentParams() const { return currentParams_; }
    const std::optional<std::string>& currentCallbackName() const { return currentCallbackName_; }
    const NavBarModel& navbarModel() const { return navbarModel_; }
    const std::string& shareUrl() const { return shareUrl_; }
    const std::shared_ptr<oskit::ui::UIView>& shareView() const { return shareView_; }
    const std::shared_ptr<XJUser>& tranUser() const { return tranUser_; }
    const std::shared_ptr<XJGroup>& tranGroup() const { return tranGroup_; }
    const std::shared_ptr<oskit::ui::UIWindow>& imageBrowser() const { return imageBrowser_; }

    void onCreateViews() override;
    void onLayoutViews() override;
    void onWillAppear() override;
    void onWillDisappear() override;

    // The web view's frame in a board of the given full frame: less the navigation bar when it is
    // shown, and less the tab bar too unless the root's tab bar is hidden.
    static oskit::ui::CGRect webViewFrame(oskit::ui::CGRect boardFrame, bool navigationBarShown, bool tabBarHidden);
    // Builds the page's address and loads it.
    void reloadView();
    // The address with the session's values in its placeholders. "[webserver]" is always filled;
    // the user's identity and credentials only when the address leads to the company's own web
    // server, as addresses come from messages, cards and pages too. "[token]" stays while there
    // is no token.
    static std::string replaceUrlWithRealdata(const std::string& url,
                                              const std::optional<std::string>& token = std::nullopt);
    // True for an address of the company's own web server.
    static bool isCompanyAddress(const std::string& address);
    void getToken();
    // Runs the script in the page while it is one of the company's web server.
    void IOS_JS(const std::string& script);
    void goBack();
    void closeWindow(const std::optional<Json::Value>& value);
    void loadErrorView();

    // Navigation bar set by the page.
    void setNavigationBar(const Json::Value& object);
    void leftActionClick(long tag);
    void rightActionClick();
    void rightMenuClick(const std::string& title);

    // Share panel.
    void addShareView();
    void buttonAction(long tag);
    void shareArticleToFriend();
    void alertView_clickedButtonAtIndex(long tag, long buttonIndex);

    // The script that calls a page function with a value: the value's JSON text handed over as
    // one text argument, or no argument. Empty when the name is no plain function name.
    static std::string answerScript(const std::string& callback, const std::optional<Json::Value>& value);

private:
    class Navigation;
    class Dialogs;
    class Location;
    friend class Navigation;
    friend class Dialogs;
    friend class Location;

    void createWebView();
    void layoutWebView();
    void setupBridge();
    void observeLogin();
    void appear();
    std::string pageAddress() const;
    void didStartProvisionalNavigation();
    void didFinishNavigation();
    void didFailProvisionalNavigation(int code);
    // The screen cancelled a credentials challenge of the load under way.
    void didCancelChallenge() { challengeCancelled_ = true; }
    void injectCookies();
    void removeHUD(bool forget);

    // Bridge.
    bool acceptsMessageFrom(const oskit::web::WKScriptMessage& message) const;
    void handleFunction(const oskit::web::WKScriptMessage& message);
    void dispatch(const std::string& fun);
    void answer(const Json::Value& value);
    Json::Value withID(Json::Value object) const;
    Json::Value param(Json::ArrayIndex index) const;
    void selectContacts();
    void answerContacts(const std::vector<std::shared_ptr<XJUser>>& users);
    void getUserInfo();
    void openInNewWindow();
    void downloadFile();
    void selectDate();
    void getLocation();
    void reportLocation(double latitude, double longitude, double accuracy, const std::string& address);
    void pushMeetingList(bool live);
    void pushBoard(const std::shared_ptr<oskit::board::Board>& next);
    void showServiceAccDetail();
    void startShareMenu();
    void popToRootWindow();
    void dealImgByMobile();

    // Navigation bar and share panel.
    // What one page set of the bar and the share panel goes when another page starts loading.
    void resetPageBar();
    void setBackButton();
    void createLeftMenu();
    void createRightMenu();
    void invoke(const NavMenuItem& item);
    void toggleRightMenu();
    void forwardShare();
    void forwardShareToGroup();
    void confirmForwardTo(const std::string& name);

    std::string url_;
    std::optional<std::string> barTitle_;
    bool isNeedToken_ = true;
    bool showBar_ = true;
    bool isFirstWeb_ = false;
    bool hideHUD_ = false;
    CloseBlock closeBlock_;
    std::string appcode_;
    std::string appname_;
    std::string articleTitle_;
    std::string desc_;
    std::string icon_;

    std::optional<std::string> token_;
    int tokenRequests_ = 0;
    bool isLoad_ = false;
    // The load under way asked for credentials and the screen said no: its cancelled end is the
    // screen's doing, not the user's, and ends on the error page.
    bool challengeCancelled_ = false;
    std::shared_ptr<oskit::web::WKWebView> webView_;
    std::shared_ptr<oskit::web::WebScriptBridge> bridge_;
    std::shared_ptr<Navigation> navigation_;
    std::shared_ptr<Dialogs> dialogs_;
    std::shared_ptr<Location> location_;
    std::shared_ptr<oskit::ui::UITipsView> HUD_;
    Json::Value currentParams_{Json::arrayValue};
    std::optional<std::string> currentCallbackName_;
    bool startLocation_ = false;
    NavBarModel navbarModel_;
    bool pageSetBar_ = false;
    std::optional<std::optional<oskit::ui::UIColor>> tintBeforePage_;
    std::shared_ptr<oskit::ui::UIPopupMenu> rightMenu_;
    std::shared_ptr<oskit::ui::UIView> shareView_;
    std::string shareUrl_;
    std::shared_ptr<XJUser> tranUser_;
    std::shared_ptr<XJGroup> tranGroup_;
    std::shared_ptr<oskit::ui::UIWindow> imageBrowser_;
};
