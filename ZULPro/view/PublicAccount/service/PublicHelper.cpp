/*
 * Builds requests from the current login's fields, sends them, and turns the replies into records
 * or single values for the callers. Each request method takes the login first and, when there is
 * none, returns without a request, a tip or a callback. Otherwise it hands an address and fields
 * to get or post, which both end in answer: a usable JSON reply goes on to the completion, and
 * anything else goes to showFailure and then to the failed callback if one was given.
 * articleAddress stands apart, since it only builds an address and sends nothing.
 */
#include "ZULPro/view/PublicAccount/service/PublicHelper.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/net/FormEncoding.h"
#include "oskit/net/HttpClient.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UITipsView.h"
#include "oskit/ui/UIWindow.h"

namespace {

// The web server's address is joined straight before this and the method name straight after, so
// both slashes are needed.
const char* const kApi = "/ServiceAccount/ServiceAccApi/";
const char* const kHistoryAddress = "[webserver]/ServiceAccount/ServiceAccApi/getServiceAccHistoryArticleList";
// articleAddress fills the three %@ marks by position, so their order here must match its list of
// values.
const char* const kArticleAddress =
    "[webserver]/ServiceAccount/ServiceAccClient/getArticleDetail?authen=[authen]&app_id=[appid]&uname=[uname]"
    "&uid=[uid]&ssid=[ssid]&account_id=%@&article_id=%@&block_id=%@&module=appliance";

// May give null, so callers test it before use. The shared pointer keeps the login alive while a
// request is being built from it.
std::shared_ptr<XJLoginInfo> currentLogin() { return LoginModel::sharedInstance()->loginInfo(); }

std::string webServerOf(const XJLoginInfo& info) { return info.webserver().value_or(""); }

// The type is compared in lower case, and more text may follow only after a semicolon:
// "Application/JSON; charset=utf-8" passes, while "application/jsonp" and a missing header do not.
bool isJsonReply(const oskit::HttpResponse& response)
{
    const auto type = oskit::TextCase::lowercase(response.header("Content-Type").value_or(""));
    return type == "application/json" || type.rfind("application/json;", 0) == 0;
}

}  // namespace

PublicHelper& PublicHelper::shareInstance()
{
    static PublicHelper helper;  // created once, even under concurrent first calls
    return helper;
}

std::string PublicHelper::articleAddress(const std::string& accountID, const std::string& articleID,
                                         const std::string& blockID)
{
    // Each value is encoded on its own: an identifier from the server holding "&", "#" or a
    // placeholder stays one value of its own parameter.
    auto pieces = oskit::TextPieces::split(kArticleAddress, "%@");
    std::string address = pieces.front();
    const std::string values[] = {accountID, articleID, blockID};
    // Three marks split the template into four pieces, and piece n follows value n - 1: the
    // account goes between pieces 0 and 1, and the block right before "&module=appliance".
    for (std::size_t n = 1; n < pieces.size(); ++n) address += oskit::FormEncoding::percentEncode(values[n - 1]) + pieces[n];
    return address;
}

// An absent login value is sent as an empty field rather than left out, so the server gets the
// same session keys each time.
PublicHelper::Fields PublicHelper::sessionFields(const XJLoginInfo& info, bool escapeName, bool withModule)
{
    // With escapeName the name is encoded twice: a space becomes %20 here, and the form encoding
    // of the request then turns that into %2520.
    const std::string name = info.userName().value_or("");
    Fields fields{{"authen", info.authen().value_or("")},
                  {"app_id", info.appid().value_or("")},
                  {"ssid", info.SSID().value_or("")},
                  {"uid", info.userID().value_or("")},
                  {"uname", escapeName ? oskit::FormEncoding::percentEncode(name) : name}};
    if (withModule) fields.emplace_back("module", "appliance");
    return fields;
}

// The reply becomes a record whatever its status says, so the caller has to look at status and
// err_msg itself.
void PublicHelper::getAllPublicsWithCompletedBlock(std::function<void(const PubListModel&)> completed)
{
    const auto info = currentLogin();
    if (!info) return;
    get(webServerOf(*info) + kApi + "getServiceAccList", sessionFields(*info, false, true), Failure::requestFailed,
        [completed = std::move(completed)](const Json::Value& reply) {
            if (completed) completed(PubListModel::fromJSON(reply));
        });
}

// A reply without a usable "data" still reaches the completion, with an empty menu. An empty
// completion skips only the call; the request goes out all the same.
void PublicHelper::getPublicMenuModelWithPublicID_CompeletedWithBlock(
    const std::string& accountID, std::function<void(const PublicMenuModel&)> completed)
{
    const auto info = currentLogin();
    if (!info) return;
    auto fields = sessionFields(*info, false, true);
    fields.emplace_back("account_id", accountID);
    get(webServerOf(*info) + kApi + "getServiceAccMenuList", fields, Failure::requestFailed,
        [completed = std::move(completed)](const Json::Value& reply) {
            if (completed) completed(PublicMenuModel::fromJSON(reply));
        });
}

// A refusal sent as a JSON reply still reaches the completion with its "status"; the tip appears
// only when no usable reply came.
void PublicHelper::cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock(const std::string& accountID,
                                                                                   const std::string& status,
                                                                                   ValueBlock followed)
{
    const auto info = currentLogin();
    if (!info) return;
    auto fields = sessionFields(*info, true, true);
    fields.emplace_back("account_id", accountID);
    fields.emplace_back("is_follow", status);
    post(webServerOf(*info) + kApi + "setServiceAccFollowStatus", fields, Failure::operationFailed,
         [followed = std::move(followed)](const Json::Value& reply) {
             // Looking up a key in a list or a text is an error in the JSON library, so a reply
             // that is no object is answered with a null value.
             if (followed) followed(reply.isObject() ? reply["status"] : Json::Value());
         });
}

void PublicHelper::getPublicHistoryArticleModelWithAccounid_WithPage_andPageSize_HistroyArticleCompleted(
    const std::string& accountID, std::int64_t page, std::int64_t pageSize,
    std::function<void(const HistoryArticle&)> completed, std::function<void()> failed)
{
    const auto info = currentLogin();
    if (!info) return;
    // The server's address is put in first and the whole address escaped after, so a server
    // address with a space or a non-ASCII character still makes a valid address.
    const std::string address = UIImageViewXJIM::percentEscaped(
        oskit::TextPieces::join(oskit::TextPieces::split(kHistoryAddress, "[webserver]"), webServerOf(*info)));
    // The fields are added after the address has been escaped, because get encodes them itself and
    // they must not be escaped here as well.
    auto fields = sessionFields(*info, false, true);
    fields.emplace_back("account_id", accountID);
    fields.emplace_back("pager", std::to_string(page));
    fields.emplace_back("pager_size", std::to_string(pageSize));
    get(
        address, fields, Failure::requestFailed,
        [completed = std::move(completed)](const Json::Value& reply) {
            if (completed) completed(HistoryArticle::fromJSON(reply));
        },
        std::move(failed));
}

// Passes on the raw "is_follow" value from inside "data". When either is missing the block gets
// null, which PublicRecordReader::isTrue reads as false.
void PublicHelper::getPublicStatusWithPublicID_StatusBlock(const std::string& accountID, ValueBlock status)
{
    const auto info = currentLogin();
    if (!info) return;
    auto fields = sessionFields(*info, true, true);
    fields.emplace_back("account_id", accountID);
    get(webServerOf(*info) + kApi + "getServiceAccFollowStatus", fields, Failure::silent,
        [status = std::move(status)](const Json::Value& reply) {
            const Json::Value data = reply.isObject() ? reply["data"] : Json::Value();
            if (status) status(data.isObject() ? data["is_follow"] : Json::Value());
        });
}

void PublicHelper::getPublicWhiteStatusWithPublicID_StatusBlock(const std::string& accountID, ValueBlock status)
{
    const auto info = currentLogin();
    if (!info) return;
    auto fields = sessionFields(*info, true, true);
    fields.emplace_back("account_id", accountID);
    // Sent by POST, unlike the follow state, but the reply is taken apart the same way, with null
    // standing for a missing value.
    post(webServerOf(*info) + kApi + "getServiceAccWhiteStatus", fields, Failure::silent,
         [status = std::move(status)](const Json::Value& reply) {
             const Json::Value data = reply.isObject() ? reply["data"] : Json::Value();
             if (status) status(data.isObject() ? data["is_white"] : Json::Value());
         });
}

void PublicHelper::sharePulicArticleWithAppCode_andAppName_andTitle_andDesc_andIcon_andTarget_ToUser_CompeletedWithBlock(
    const std::string& appCode, const std::string& appName, const std::string& title, const std::string& desc,
    const std::string& icon, const std::string& target, const std::string& toUser, ValueBlock completed)
{
    const auto info = currentLogin();
    if (!info) return;
    // The module field is left out here; this request goes to the message interface and not to the
    // public-account one.
    auto fields = sessionFields(*info, true, false);
    // The signed-in user goes out twice, as the session's "uid" and as the "sender" of the
    // message.
    fields.insert(fields.end(), {{"sender", info->userID().value_or("")},
                                 {"recver", toUser},
                                 {"app_code", appCode},
                                 {"app_name", appName},
                                 {"title", title},
                                 {"desc", desc},
                                 {"icon", icon},
                                 {"target", target},
                                 {"target_type", "1"},
                                 {"ext_data", ""}});
    post(webServerOf(*info) + "/api/message/send_url.html", fields, Failure::requestFailed,
         [completed = std::move(completed)](const Json::Value& reply) {
             // The whole reply is passed on unread, so the caller judges whether the message was
             // accepted.
             if (completed) completed(reply);
         });
}

void PublicHelper::get(const std::string& address, const Fields& fields, Failure failure, ValueBlock replied,
                       std::function<void()> failed)
{
    oskit::HttpRequest request;
    // An address that already has a query is continued with "&": "/list?a=1" becomes
    // "/list?a=1&authen=...", while "/list" gets a "?" first.
    request.url = address + (address.find('?') == std::string::npos ? "?" : "&") + oskit::FormEncoding::encode(fields);
    // The callbacks are moved into the handler because it may run after this method has returned.
    // It needs no helper object, as answer is static.
    oskit::HttpClient::shared().send(
        std::move(request),
        [failure, replied = std::move(replied), failed = std::move(failed)](const oskit::HttpResponse& response) {
            answer(response, failure, replied, failed);
        });
}

void PublicHelper::post(const std::string& address, const Fields& fields, Failure failure, ValueBlock replied)
{
    oskit::HttpRequest request;
    request.method = "POST";
    request.url = address;
    // Tells the server to read the body as form fields, which are encoded just as get encodes them
    // for the query.
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    request.body = oskit::FormEncoding::encode(fields);
    oskit::HttpClient::shared().send(std::move(request),
                                     [failure, replied = std::move(replied)](const oskit::HttpResponse& response) {
                                         // No failed callback exists for a POST, so a failure ends
                                         // with the tip, or with nothing when it is silent.
                                         answer(response, failure, replied, {});
                                     });
}

// Decides between the two outcomes of a request, so exactly one of replied and the failure path
// runs.
void PublicHelper::answer(const oskit::HttpResponse& response, Failure failure, const ValueBlock& replied,
                          const std::function<void()>& failed)
{
    // A transport error and a status outside 200 to 299 both count as failure: 302 and 404 fail,
    // while 201 goes on to the check of its type.
    const bool answered = !response.error && response.statusCode >= 200 && response.statusCode < 300;
    // The body is read only after the status and the type have passed; a body that yields no JSON
    // value fails like the rest.
    const auto reply = answered && isJsonReply(response) ? response.json() : std::nullopt;
    if (!reply) {
        showFailure(failure);
        if (failed) failed();
        return;
    }
    // Called without a test: get and post are handed a lambda by each method above, and that
    // lambda tests the caller's own completion.
    replied(*reply);
}

void PublicHelper::showFailure(Failure failure)
{
    // Silent requests leave before the window is even looked up.
    if (failure == Failure::silent) return;
    auto* window = oskit::ui::UIApplication::sharedApplication().keyWindow();
    // Without a key window the tip is dropped, but answer still goes on to the failed callback.
    if (!window) return;
    oskit::ui::UITipsView::presentInView(*window, oskit::ui::UITipsKind::failure,
                                         failure == Failure::operationFailed ? oskit::L("Operation failed")
                                                                             : std::string("Request failed"));
}
