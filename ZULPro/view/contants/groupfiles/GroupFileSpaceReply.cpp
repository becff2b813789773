/*
 * Turns a raw HTTP response into either a JSON object or a text to show, and supplies the session
 * fields for requests. The checks run from transport to content, and the first that fails decides
 * the text.
 */
#include "ZULPro/view/contants/groupfiles/GroupFileSpaceReply.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/WebReplyCode.h"
#include "oskit/foundation/Localization.h"

namespace {

bool isJsonType(const std::optional<std::string>& type)
{
    if (!type) return false;
    // Parameters after the type are cut off: "application/json; charset=utf-8" becomes
    // "application/json". Without a semicolon, find gives npos and substr keeps the whole text.
    const std::string media = type->substr(0, type->find(';'));
    return media == "application/json";
}

}  // namespace

GroupFileSpaceReply::Outcome GroupFileSpaceReply::read(const oskit::HttpResponse& response)
{
    // Starting out as a failure lets each early return below leave with the general message.
    Outcome outcome{std::nullopt, oskit::L("Server access failure")};
    if (response.error || response.statusCode < 200 || response.statusCode > 299 ||
        !isJsonType(response.header("Content-Type")) || response.body.size() > longestReply)
        return outcome;
    auto reply = response.json();
    if (!reply || !reply->isObject()) return outcome;
    // An absent code counts as 0.
    if (WebReplyCode::errorCodeOf(*reply).value_or(0) != 0) {
        const Json::Value& message = (*reply)["err_msg"];
        // A refusal whose message is not a string gives an empty text, so callers must test reply,
        // not failure.
        outcome.failure = message.isString() ? message.asString() : std::string();
        return outcome;
    }
    outcome.reply = std::move(*reply);
    outcome.failure.clear();
    return outcome;
}

std::vector<std::pair<std::string, std::string>> GroupFileSpaceReply::sessionFields(const XJLoginInfo& info)
{
    return {{"ssid", info.SSID().value_or("")},
            {"uid", info.userID().value_or("")},
            {"uname", info.userName().value_or("")},
            {"app_id", info.appid().value_or("")},
            {"authen", info.authen().value_or("")}};
}
