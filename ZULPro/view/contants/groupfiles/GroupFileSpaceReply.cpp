#include "ZULPro/view/contants/groupfiles/GroupFileSpaceReply.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/NumberText.h"

namespace {

// "err_code" as the server sends it: a number or its text; absent counts as 0.
std::int64_t groupFileErrorCode(const Json::Value& reply)
{
    const Json::Value& code = reply["err_code"];
    if (code.isIntegral()) return code.asInt64();
    if (code.isString()) return oskit::NumberText::longLongValue(code.asString());
    return 0;
}

bool isJsonType(const std::optional<std::string>& type)
{
    if (!type) return false;
    const std::string media = type->substr(0, type->find(';'));
    return media == "application/json";
}

}  // namespace

GroupFileSpaceReply::Outcome GroupFileSpaceReply::read(const oskit::HttpResponse& response)
{
    Outcome outcome{std::nullopt, oskit::L("Server access failure")};
    if (response.error || response.statusCode < 200 || response.statusCode > 299 ||
        !isJsonType(response.header("Content-Type")) || response.body.size() > longestReply)
        return outcome;
    auto reply = response.json();
    if (!reply || !reply->isObject()) return outcome;
    if (groupFileErrorCode(*reply) != 0) {
        const Json::Value& message = (*reply)["err_msg"];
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
