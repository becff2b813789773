/*
 * Hands out access tokens and serves the HTML pages opened with them. A post of a "uid" known to
 * the directory gets a fresh token, stored under that user and returned both in JSON and as a
 * cookie. The Apps page opens only for a token still in that table, then links to the bridge page
 * with the uid and ssid it was given. httplib runs handlers on several threads, so the token table
 * and the counter are touched only under the mutex.
 */
#include "servers/web/CompanyWebPages.h"

#include <json/json.h>

#include "oskit/foundation/JsonText.h"
#include "servers/web/CompanyWebForm.h"

namespace {

const char* const PAGE_TYPE = "text/html; charset=utf-8";

// HTML text of a value taken from the address.
std::string escapedHtml(const std::string& text)
{
    // Both kinds of quote are replaced too, because the text is also put inside a quoted
    // attribute, where a bare quote would end it: "a&b'" becomes "a&amp;b&#39;".
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Calls the app and shows each answer in an element of its own, for whoever reads the page.
const char* const BRIDGE_SCRIPT = R"JS(
function callApp(fun, params, callback) {
  var message = {fun: fun};
  if (params !== undefined) message.params = params;
  if (callback !== undefined) message.callback = callback;
  window.webkit.messageHandlers['IMClient.function'].postMessage(JSON.stringify(message));
}
function shown(id, text) { document.getElementById(id).textContent = text; }
function onUserInfo(text) { shown('userInfo', text); }
function onContacts(text) { shown('contacts', text); }
function onDate(text) { shown('date', text); }
function onLocation(text) { shown('location', text); }
function onChildClosed(text) { shown('child', text === undefined ? '(none)' : text); }
function menuTapped(a, b) { shown('menu', a + '/' + b); }
)JS";

}  // namespace

// The token and Apps handlers capture this object, so it must outlive the serving of these routes.
// The bridge and child pages need no state of it and capture nothing.
void CompanyWebPages::addRoutes(httplib::Server& routes)
{
    routes.Post("/api/oauth/create_token.html", [this](const httplib::Request& request, httplib::Response& response) {
        answerToken(request, response);
    });
    routes.Get("/index.php/Addin/index/index", [this](const httplib::Request& request, httplib::Response& response) {
        answerApps(request, response);
    });
    routes.Get("/apps/bridge.html", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::string("<!DOCTYPE html><html><head><meta charset='utf-8'><script>") + BRIDGE_SCRIPT +
                                 "</script></head><body style='font-family:sans-serif;background:#f4f8ff'>"
                                 "<h3>Application bridge</h3><p>User <b id='uid'>" +
                                 escapedHtml(request.get_param_value("uid")) +
                                 "</b></p><p id='userInfo'></p><p id='contacts'></p><p id='date'></p>"
                                 "<p id='location'></p><p id='child'></p><p id='menu'></p></body></html>",
                             PAGE_TYPE);
    });
    routes.Get("/apps/child.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("<!DOCTYPE html><html><head><meta charset='utf-8'><script>") + BRIDGE_SCRIPT +
                                 "</script></head><body><h3>Opened in a new window</h3></body></html>",
                             PAGE_TYPE);
    });
}

std::string CompanyWebPages::tokenOf(const std::string& userID) const
{
    // The token is copied out while the lock is held, as a new sign-in may replace the stored
    // string at once afterwards.
    std::lock_guard lock(mutex_);
    auto found = tokens_.find(userID);
    return found == tokens_.end() ? std::string() : found->second;
}

// The table is keyed by user, so finding a token means walking its values. A user's newer token
// overwrites the older one, which from then on is unknown here.
bool CompanyWebPages::knownToken(const std::string& token) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [user, given] : tokens_)
        if (given == token) return true;
    return false;
}

void CompanyWebPages::answerToken(const httplib::Request& request, httplib::Response& response)
{
    Json::Value reply(Json::objectValue);
    const std::string userID = CompanyWebForm::field(request, "uid");
    // The refusal is told by "err_code" in the JSON; the HTTP status is not set. No token is
    // issued, so the counter and the table stay as they were.
    if (company_.userById(userID) == nullptr) {
        reply["err_code"] = 403;
        reply["err_msg"] = "unknown user";
        response.set_content(oskit::JsonText::write(reply), "application/json");
        return;
    }
    // Declared outside the locked block so that the reply can be built from this copy without
    // holding the mutex.
    std::string token;
    {
        std::lock_guard lock(mutex_);
        // The counter makes tokens differ even for one user: the first issued, for user "7", is
        // "tk1-7", and a second one for the same user is "tk2-7". Counting and storing share one
        // lock, so two posts cannot draw the same number.
        token = "tk" + std::to_string(++issued_) + "-" + userID;
        tokens_[userID] = token;
    }
    reply["err_code"] = 0;
    reply["data"]["token_id"] = token;
    // The applications' session, which the app hands on to the pages it shows.
    response.set_header("Set-Cookie", "zulapps=" + token + "; Path=/");
    response.set_content(oskit::JsonText::write(reply), "application/json");
}

void CompanyWebPages::answerApps(const httplib::Request& request, httplib::Response& response) const
{
    // A missing parameter reads as an empty string, which matches no stored token, since those
    // begin with "tk".
    if (!knownToken(request.get_param_value("token"))) {
        response.status = 403;
        response.set_content("<!DOCTYPE html><html><body><p id='refused'>Sign in again</p></body></html>", PAGE_TYPE);
        return;
    }
    const std::string uid = request.get_param_value("uid");
    // Kept unescaped here and escaped once where it enters the link: "?uid=7&ssid=x" is written as
    // "?uid=7&amp;ssid=x", which the browser turns back into the plain address.
    const std::string query = "?uid=" + uid + "&ssid=" + request.get_param_value("ssid");
    response.set_content(
        std::string("<!DOCTYPE html><html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width'>"
                    "<script>") + BRIDGE_SCRIPT + "</script></head>"
        "<body style='font-family:sans-serif;margin:0;background:#f4f8ff'>"
        "<h3 style='padding:12px;margin:0;background:#2b7de9;color:white'>Applications</h3>"
        "<p style='padding:0 12px'>Welcome, <b id='uname'>" + escapedHtml(request.get_param_value("uname")) + "</b></p>"
        "<ul id='apps'><li><a href='/apps/bridge.html" + escapedHtml(query) + "'>Application bridge</a></li>"
        // The app opens its own meeting screens for this one.
        "<li><a id='meeting' href='#' onclick=\"callApp('startAVMeeting'); return false;\">Video Meeting</a></li>"
        "<li>Approvals</li><li>Attendance</li></ul></body></html>",
        PAGE_TYPE);
}
