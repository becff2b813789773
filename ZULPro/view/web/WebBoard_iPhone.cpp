/*
 * Shows a web page on a board: it fills an address template from the login, fetches an access
 * token first when one is needed, and loads the result. appear() goes either straight to
 * reloadView() or through getToken(), whose successful reply ends in reloadView(). The load's
 * events come back through Navigation and the page's dialogs through Dialogs, both holding the
 * board weakly. isLoad_ ties this together: a finished load sets it, a new login clears it, and
 * appear() starts a load only while it is false.
 */
#include "ZULPro/view/web/WebBoard_iPhone.h"

#include <algorithm>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/WebReplyCode.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/web/WebAddress.h"
#include "ZULPro/view/web/ScriptText.h"
#include "ZULPro/view/web/WebErrorPage.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/foundation/JsonItem.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/net/FormEncoding.h"
#include "oskit/net/HttpClient.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITipsView.h"
#include "oskit/web/HTTPCookieStorage.h"
#include "oskit/web/URLCache.h"
#include "oskit/web/WKWebView.h"
#include "oskit/web/WebScriptBridge.h"

using oskit::L;
using oskit::ui::UIAlertAction;
using oskit::ui::UIAlertActionStyle;
using oskit::ui::UIAlertController;
using oskit::ui::UIAlertControllerStyle;

namespace {

std::string replacedAll(const std::string& text, const std::string& placeholder, const std::string& value)
{
    return oskit::TextPieces::join(oskit::TextPieces::split(text, placeholder), value);
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The token of a token reply: its text, or a whole number written out; none for anything else.
std::optional<std::string> tokenOf(const Json::Value& reply)
{
    const oskit::JsonItem token = oskit::JsonItem(reply)["data"]["token_id"];
    if (auto text = token.text()) return text;
    const Json::Value& number = token.value();
    if (number.isInt64()) return std::to_string(number.asInt64());
    // isInt64() has already taken what fits a signed number, so this is left with values from
    // 9223372036854775808 up.
    if (number.type() == Json::uintValue) return std::to_string(number.asUInt64());
    return std::nullopt;
}

}  // namespace

// The web view's loads, passed on by the bridge while it is attached.
class WebBoard_iPhone::Navigation : public oskit::web::WKNavigationDelegate {
public:
    explicit Navigation(std::weak_ptr<WebBoard_iPhone> board) : board_(std::move(board)) {}
    void webView_didStartProvisionalNavigation(oskit::web::WKWebView&) override
    {
        if (auto board = board_.lock()) board->didStartProvisionalNavigation();
    }
    void webView_didFinishNavigation(oskit::web::WKWebView&) override
    {
        if (auto board = board_.lock()) board->didFinishNavigation();
    }
    void webView_didFailProvisionalNavigation_withError(oskit::web::WKWebView&,
                                                        const oskit::web::WKNavigationError& error) override
    {
        if (auto board = board_.lock()) board->didFailProvisionalNavigation(error.code);
    }
    // Pages ask for no credentials: every challenge is cancelled, but a server's certificate,
    // which is checked as everywhere else in the app.
    void webView_didReceiveAuthenticationChallenge(
        oskit::web::WKWebView&, const oskit::web::WKAuthenticationChallenge& challenge,
        std::function<void(oskit::web::WKAuthChallengeDisposition)> completion) override
    {
        using oskit::web::WKAuthChallengeDisposition;
        // A certificate challenge is passed on only at its first attempt; once it has failed, it
        // is cancelled like the rest.
        const bool serverTrust = challenge.authenticationMethod == oskit::web::WKAuthenticationMethod::serverTrust &&
                                 challenge.previousFailureCount == 0;
        if (!serverTrust) {
            // The board hears of the refusal before the completion cancels the load, so it knows
            // the reason by the time the failure arrives.
            if (auto board = board_.lock()) board->didCancelChallenge();
        }
        completion(serverTrust ? WKAuthChallengeDisposition::performDefaultHandling
                               : WKAuthChallengeDisposition::cancelAuthenticationChallenge);
    }

private:
    // Weak because the board holds this object in navigation_; a strong pointer back would keep
    // both alive for good.
    std::weak_ptr<WebBoard_iPhone> board_;
};

// The page's alert, confirm and prompt, as modal alerts of the screen.
class WebBoard_iPhone::Dialogs : public oskit::web::WKUIDelegate {
public:
    explicit Dialogs(std::weak_ptr<WebBoard_iPhone> board) : board_(std::move(board)) {}

    void webView_runJavaScriptAlertPanelWithMessage(oskit::web::WKWebView&, const std::string& message,
                                                   std::function<void()> completion) override
    {
        auto board = board_.lock();
        // The page's script waits for the completion, so it must be answered even when no screen
        // is left to show the alert.
        if (!board) return completion();
        auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(L("Prompt"), message,
                                                                                        UIAlertControllerStyle::alert);
        alert->addAction(UIAlertAction::actionWithTitle_style_handler(
            L("OK"), UIAlertActionStyle::defaultStyle, [completion](const UIAlertAction&) { completion(); }));
        board->presentViewController_animated_completion(alert, true);
    }

    void webView_runJavaScriptConfirmPanelWithMessage(oskit::web::WKWebView&, const std::string& message,
                                                     std::function<void(bool)> completion) override
    {
        auto board = board_.lock();
        // With the screen gone the page gets the same answer as from Cancel.
        if (!board) return completion(false);
        auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(L("Prompt"), message,
                                                                                        UIAlertControllerStyle::alert);
        alert->addAction(UIAlertAction::actionWithTitle_style_handler(
            L("Cancel"), UIAlertActionStyle::cancel, [completion](const UIAlertAction&) { completion(false); }));
        alert->addAction(UIAlertAction::actionWithTitle_style_handler(
            L("OK"), UIAlertActionStyle::defaultStyle, [completion](const UIAlertAction&) { completion(true); }));
        board->presentViewController_animated_completion(alert, true);
    }

    void webView_runJavaScriptTextInputPanelWithPrompt(
        oskit::web::WKWebView&, const std::string& prompt, const std::string& defaultText,
        std::function<void(std::optional<std::string>)> completion) override
    {
        auto board = board_.lock();
        // No value stands for a prompt that was not answered, as opposed to an empty text that was
        // entered.
        if (!board) return completion(std::nullopt);
        auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(prompt, std::string(),
                                                                                        UIAlertControllerStyle::alert);
        alert->addTextFieldWithConfigurationHandler(
            [defaultText](oskit::ui::UITextField& field) { field.setText(defaultText); });
        // The alert holds its actions, so a strong pointer in the handler would make the two keep
        // each other alive.
        std::weak_ptr<UIAlertController> weakAlert = alert;
        alert->addAction(UIAlertAction::actionWithTitle_style_handler(
            L("Complete"), UIAlertActionStyle::defaultStyle, [completion, weakAlert](const UIAlertAction&) {
                auto shown = weakAlert.lock();
                // The text is read when the button is pressed, so it is what the user left in the
                // field and not the default set above.
                completion(shown && !shown->textFields().empty() ? shown->textFields()[0]->text() : std::string());
            }));
        board->presentViewController_animated_completion(alert, true);
    }

private:
    std::weak_ptr<WebBoard_iPhone> board_;
};

WebBoard_iPhone::WebBoard_iPhone() = default;

WebBoard_iPhone::~WebBoard_iPhone()
{
    // Delayed calls are filed under this object's address; they are cancelled here so that none is
    // left under the address of a dead board.
    oskit::MainQueue::cancelAllPerforms(this);
    // goBack() may already have detached and dropped the bridge.
    if (bridge_) bridge_->detach();
}

void WebBoard_iPhone::onCreateViews()
{
    // shared_from_this() works only once a shared pointer owns the board, so this setup cannot
    // move into the constructor.
    auto self = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    navigation_ = std::make_shared<Navigation>(self);
    // Made before createWebView(), which hands this object to the web view.
    dialogs_ = std::make_shared<Dialogs>(self);
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    createWebView();
    setBackButton();
    setTitleString(barTitle_ ? *barTitle_ : L("Apps"));
    // A screen without a title of its own shows the bar with the default title, whatever showBar_
    // held before.
    if (!barTitle_) showBar_ = true;
    setupBridge();
    // Pages of the session before this screen are not shown from the cache.
    oskit::web::URLCache::shared().removeAllCachedResponses();
    observeLogin();
    // A template that names the token asks for one by itself, even if the opener did not set the
    // flag.
    if (!isNeedToken_ && url_.find("[token]") != std::string::npos) isNeedToken_ = true;
    // The reply loads the page through reloadView(), so no load is started here.
    if (isNeedToken_) getToken();
}

void WebBoard_iPhone::createWebView()
{
    webView_ = std::make_shared<oskit::web::WKWebView>(view()->bounds());
    view()->addSubview(webView_);
    webView_->setUIDelegate(dialogs_);
    // Web views made from now on announce the suffix pages look for.
    webView_->userAgent([](const std::string& agent) {
        static const std::string suffix = " dealImgByMobile";
        // A view made after the first already announces the registered agent, suffix and all.
        if (agent.empty() || agent.ends_with(suffix)) return;
        // Nothing of the board is used in this handler, so it does not matter whether the screen
        // still exists when the agent arrives.
        if (auto defaults = oskit::UserDefaults::standard()) defaults->setString("UserAgent", agent + suffix);
    });
}

void WebBoard_iPhone::observeLogin()
{
    // Both the observer and the delayed call inside it hold the board weakly, so a login neither
    // keeps a closed screen alive nor reaches into it.
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    observeNotification(oskit::board::FrameworkName::notify("ChatBoard_iPhone", "LOGIN_OK"),
                        [weak](const oskit::Notification&) {
                            auto board = weak.lock();
                            if (!board) return;
                            // Nothing of the session before is shown from the cache.
                            oskit::web::URLCache::shared().removeAllCachedResponses();
                            // Without this appear() would stop at its isLoad_ check and leave the
                            // former session's page on show.
                            board->isLoad_ = false;
                            oskit::MainQueue::performAfter(board.get(), "appear", kLoginReloadDelayMillis, [weak] {
                                if (auto again = weak.lock()) again->appear();
                            });
                        });
}

void WebBoard_iPhone::onLayoutViews()
{
    layoutWebView();
}

// Works only from its arguments: each bar that is shown takes its height off the frame, while
// origin and width stay as given.
oskit::ui::CGRect WebBoard_iPhone::webViewFrame(oskit::ui::CGRect boardFrame, bool navigationBarShown,
                                                bool tabBarHidden)
{
    auto frame = boardFrame;
    if (!tabBarHidden) frame.size.height -= kTabBarHeight;
    if (navigationBarShown) frame.size.height -= kNavigationBarHeight;
    // A frame lower than the bars together ends at height 0, not at a negative one.
    frame.size.height = std::max(0.0, frame.size.height);
    return frame;
}

void WebBoard_iPhone::layoutWebView()
{
    if (!webView_) return;
    const auto root = AppRootBoard::shared();
    // The board's full frame, the bars' room included: the bars come off by the state they are in.
    const auto full = oskit::ui::UIScreen::mainScreen().bounds();
    // Without a root board the tab bar counts as hidden and takes no height.
    webView_->setFrame(webViewFrame({0, 0, full.size.width, full.size.height}, showBar_, !root || root->isTabbarHidden()));
}

void WebBoard_iPhone::onWillAppear()
{
    appear();
}

// Runs at each appearance and again some time after a login. The bar and the frame are brought up
// to date every time, the page is loaded only if no load has finished since the last login.
void WebBoard_iPhone::appear()
{
    if (showBar_) {
        showNavigationBarAnimated(false);
    } else {
        hideNavigationBarAnimated(false);
    }
    layoutWebView();
    if (isLoad_) return;
    if (isNeedToken_) {
        // The page is loaded from the reply, once token_ is filled; a failed request leaves
        // isLoad_ as it is, so a later appearance can ask again.
        getToken();
    } else {
        reloadView();
    }
}

void WebBoard_iPhone::onWillDisappear()
{
    // The pointer is kept here, see removeHUD(), while the indicator itself leaves the screen.
    removeHUD(false);
}

bool WebBoard_iPhone::isCompanyAddress(const std::string& address)
{
    const auto page = WebAddress::parse(address);
    const auto company = WebAddress::companyWebServer();
    return page && company && page->sameServer(*company);
}

std::string WebBoard_iPhone::replaceUrlWithRealdata(const std::string& url, const std::optional<std::string>& token)
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Without a login there is nothing to fill in, and the placeholders stay as they are.
    if (!info) return url;
    // This one goes first: "[webserver]/a" has no scheme and would fail the company check below
    // until the real server stands in it.
    std::string address = replacedAll(url, "[webserver]", info->webserver().value_or(""));
    // The user's identity goes to the company's server alone; for another site the remaining
    // placeholders stay in the address as plain text.
    if (!isCompanyAddress(address)) return address;
    address = replacedAll(address, "[ssid]", info->SSID().value_or(""));
    address = replacedAll(address, "[uid]", info->userID().value_or(""));
    address = replacedAll(address, "[uname]", info->userName().value_or(""));
    address = replacedAll(address, "[authen]", info->authen().value_or(""));
    address = replacedAll(address, "[appid]", info->appid().value_or(""));
    address = replacedAll(address, "[loginname]", info->account().value_or(""));
    // Called without a token, the method leaves "[token]" standing, which is enough for callers
    // that only want to know the server.
    if (token) address = replacedAll(address, "[token]", *token);
    return address;
}

// Gives the address to load, or an empty text when neither a template nor a login exists. An empty
// url_ means the company server's own index page.
std::string WebBoard_iPhone::pageAddress() const
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    if (url_.empty()) {
        if (!info) return {};
        const auto value = [](const std::optional<std::string>& text) {
            // Each value is encoded by itself, so an "&" or "=" in a user name cannot start a new
            // parameter.
            return oskit::FormEncoding::percentEncode(text.value_or(""));
        };
        return info->webserver().value_or("") + "/index.php/Addin/index/index?uid=" + value(info->userID()) +
               "&ssid=" + value(info->SSID()) + "&clientid=" + value(info->userID()) + "&token=" + value(token_) +
               "&uname=" + value(info->userName()) + "&loginname=" + value(info->account());
    }
    std::string address = url_;
    // The token is the user's access to the company's applications: only its own pages get it.
    if (isNeedToken_ && url_.find("[token]") == std::string::npos && isCompanyAddress(replaceUrlWithRealdata(url_)))
        address = url_ + "&token=" + token_.value_or("");
    // Encoding comes last, over the finished address, so that spaces or non-ASCII letters from the
    // filled-in values are covered as well.
    return WebAddress::encoded(replaceUrlWithRealdata(address, token_));
}

// Loads the current address and does nothing without a web view or an address. It does not look at
// isLoad_; that check is left to appear().
void WebBoard_iPhone::reloadView()
{
    if (!webView_) return;
    std::string address = pageAddress();
    if (address.empty()) return;
    // A template that starts with "[webserver]" takes its scheme from the configured server, so it
    // gets no prefix here.
    if (!url_.empty() && !startsWith(url_, "[webserver]") && !startsWith(address, "http")) {
        url_ = "http://" + url_;
        address = "http://" + address;
    }
    webView_->loadRequest(address, kLoadTimeoutSeconds);
}

// Asks the company server for an access token in the user's name and loads the page once it has
// come. Each failure after sending ends in a tip on the screen and leaves token_ unchanged.
void WebBoard_iPhone::getToken()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    if (!info) return;
    const std::string webserver = info->webserver().value_or("");
    oskit::HttpRequest request;
    request.method = "POST";
    request.url = webserver + "/api/oauth/create_token.html";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = oskit::FormEncoding::encode({{"ssid", info->SSID().value_or("")},
                                                {"uid", info->userID().value_or("")},
                                                {"uname", info->userName().value_or("")},
                                                {"app_id", info->appid().value_or("")},
                                                {"authen", info->authen().value_or("")},
                                                {"expire_time", "604800"}});
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    const auto server = WebAddress::parse(webserver);
    // Taken before sending, so the reply's cookies are filed under the server that was asked, even
    // if the login changes meanwhile.
    const std::string host = server ? server->host : std::string();
    // Counts requests under way; the reply takes one off before any of its checks, so failed ones
    // are counted down too.
    ++tokenRequests_;
    oskit::HttpClient::shared().send(request, [weak, host](const oskit::HttpResponse& response) {
        auto board = weak.lock();
        if (!board) return;
        --board->tokenRequests_;
        const auto type = response.header("Content-Type").value_or("");
        const auto reply = response.json();
        // An error page can also come with status 200, so the content type and the shape of the
        // body are checked before anything is read from it.
        if (response.error || response.statusCode != 200 || type.find("application/json") == std::string::npos ||
            !reply || !reply->isObject()) {
            board->presentFailureTips(L("Server access failure"));
            return;
        }
        // Header names ignore case and "Set-Cookie" may occur several times, so all headers are
        // gone through. This happens before the reply code is looked at: cookies of a refused
        // request are stored too.
        for (const auto& [name, value] : response.headers)
            if (oskit::TextCase::asciiLowercase(name) == "set-cookie")
                oskit::web::HTTPCookieStorage::sharedHTTPCookieStorage().setCookieFromHeader(value, host);
        // A reply without a code is no grant.
        if (WebReplyCode::errorCodeOf(*reply).value_or(-1) != 0) {
            // The server's own message is preferred, the general one fills in when it sent none.
            board->presentFailureTips(oskit::JsonItem(*reply)["err_msg"].text().value_or(L("Server access failure")));
            return;
        }
        const auto token = tokenOf(*reply);
        if (!token) {
            board->presentFailureTips(L("Server access failure"));
            return;
        }
        // Must be set before reloadView(), because pageAddress() reads it.
        board->token_ = *token;
        board->reloadView();
    });
}

void WebBoard_iPhone::setBackButton()
{
    // The first web screen has nothing to go back to, so its left side stays empty.
    if (isFirstWeb_) {
        navigationItem()->setLeftBarButtonItem(nullptr);
        return;
    }
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    ZODUtility::setTitleBackButton_viewController_action(std::string(), *this, [weak] {
        // The button can outlive the board for a moment, so the action checks that it still
        // exists.
        if (auto board = weak.lock()) board->goBack();
    });
}

void WebBoard_iPhone::didStartProvisionalNavigation()
{
    // Cleared for each load, so that a refusal during an earlier one does not turn a cancelled
    // load into an error page.
    challengeCancelled_ = false;
    resetPageBar();
    // HUD_ is still set if a load starts while another is running, so a second indicator is not
    // laid over the first.
    if (hideHUD_ || HUD_) return;
    HUD_ = oskit::ui::UITipsView::presentInView(*view(), oskit::ui::UITipsKind::loading, L("Loading..."), 0);
}

void WebBoard_iPhone::didFinishNavigation()
{
    // From here on coming back to the screen keeps the page as the user left it, until the next
    // login.
    isLoad_ = true;
    removeHUD(true);
    // Done only now because the script writes to document.cookie and so needs the new page in
    // place.
    injectCookies();
    webView_->takeSnapshot();
}

// Takes the indicator off the screen; forget also clears HUD_. While HUD_ is kept,
// didStartProvisionalNavigation() shows no new one, so the error page that follows a failed load
// comes up without it. A finished load forgets it.
void WebBoard_iPhone::removeHUD(bool forget)
{
    if (HUD_) HUD_->removeFromSuperview();
    if (forget) HUD_.reset();
}

void WebBoard_iPhone::didFailProvisionalNavigation(int code)
{
    removeHUD(false);
    // A load the user gave up ends silently; one this screen ended by refusing credentials does not.
    const bool refusedCredentials = challengeCancelled_;
    // Cleared after the copy above is taken, so one refusal explains one failure only.
    challengeCancelled_ = false;
    if (code == oskit::web::WKNavigationErrorCancelled && !refusedCredentials) return;
    std::weak_ptr<WebBoard_iPhone> weak = std::static_pointer_cast<WebBoard_iPhone>(shared_from_this());
    // Filed under this board, so the destructor's cancelAllPerforms() also reaches an error page
    // still waiting to be shown.
    oskit::MainQueue::performAfter(this, "loadErrorView", kErrorPageDelayMillis, [weak] {
        if (auto board = weak.lock()) board->loadErrorView();
    });
}

void WebBoard_iPhone::loadErrorView()
{
    if (!webView_) return;
    // Matches the script part inside a longer code: "zh-Hans-CN" gets the Chinese page, while
    // "zh-Hant" gets the other one.
    const bool chinese = oskit::Localization::language().find("zh-Hans") != std::string::npos;
    webView_->loadHTMLString(WebErrorPage::html(chinese), WebErrorPage::address(chinese));
}

void WebBoard_iPhone::injectCookies()
{
    // Each page gets only the cookies of its own domain, each name and value written as a script
    // text literal, so that no cookie can reach another site or add script to the page.
    const auto page = WebAddress::parse(webView_->URL());
    // The helpers are defined in the page itself. The expires argument of setCookie counts days,
    // as it is added to the date's day.
    std::string script =
        "function setCookie(name,value,expires)    {    var oDate=new Date();    "
        "oDate.setDate(oDate.getDate()+expires);    document.cookie=name+'='+value+';expires='+oDate;    }    "
        "function getCookie(name)    {    var arr = document.cookie.match(new "
        "RegExp('(^| )'+name+'=([^;]*)(;|$)'));    if(arr != null) return unescape(arr[2]); return null;    }    "
        "function delCookie(name)    {    var exp = new Date();    exp.setTime(exp.getTime() - 1);    var "
        "cval=getCookie(name);    if(cval!=null) document.cookie= name + '='+cval+';expires='+exp.toGMTString();    }";
    // If the address does not parse, the helpers are still injected, but no cookie is written.
    if (page) {
        for (const auto& cookie : oskit::web::HTTPCookieStorage::sharedHTTPCookieStorage().cookiesForHost(page->host)) {
            // A cookie a with the value 1 becomes setCookie("a", "1", 1); and so lasts one day in
            // the page.
            script += "setCookie(" + ScriptText::literal(cookie.name) + ", " +
                      ScriptText::literal(cookie.value) + ", 1);";
        }
    }
    // Only into the page they were picked for, not the next one should the frame move on meanwhile.
    webView_->evaluateJavaScriptInSiteOf(webView_->URL(), script);
}

void WebBoard_iPhone::IOS_JS(const std::string& script)
{
    // Answers and menu calls are for the company's pages alone: one that comes after the page has
    // moved on to another site (a picker or the location take their time) is dropped.
    const auto company = WebAddress::companyWebServer();
    if (script.empty() || !company) return;
    // The bridge is used while there is one; after goBack() has dropped it, the web view takes the
    // script directly. Both get the company's server address as the site the script is meant for.
    if (bridge_) {
        bridge_->evaluate(script, company->serverAddress());
    } else if (webView_) {
        webView_->evaluateJavaScriptInSiteOf(company->serverAddress(), script);
    }
}

void WebBoard_iPhone::goBack()
{
    // Detached before the pop, so load events and page calls no longer reach the board while it is
    // leaving the screen.
    if (bridge_) bridge_->detach();
    bridge_.reset();
    // A board that is not on a stack has nothing to be popped from.
    if (auto* own = stack()) own->popBoardAnimated(true);
}
