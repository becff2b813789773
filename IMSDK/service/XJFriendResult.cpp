/*
 * Builds and reads the JSON object that travels with a friend request's notification. One side
 * starts from the reply's result code and chains the setters to say what the request was about.
 * The other side wraps the JSON it received and asks whether the request succeeded and whom it
 * concerned. User ids go through the same lowercase call when written and when looked up, so a
 * plain string comparison is enough.
 */
#include "IMSDK/service/XJFriendResult.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/ABSResponse.h"

namespace {

const char* const NO_ANSWER = "-1";

} // namespace

XJFriendResult XJFriendResult::of(const ABSResponse& reply)
{
    Json::Value userInfo(Json::objectValue);
    userInfo[ERRORCODE] = reply.isCorrect() ? std::string("0") : reply.errorCode().value_or(NO_ANSWER);
    return XJFriendResult(std::move(userInfo));
}

XJFriendResult& XJFriendResult::setUserIDs(const std::optional<std::vector<std::string>>& userIDs)
{
    Json::Value list(Json::arrayValue);
    for (const auto& userID : userIDs.value_or(std::vector<std::string>{}))
        list.append(XJCommandText::lowercase(userID).value_or(""));
    userInfo_[USERIDS] = list;
    return *this;
}

XJFriendResult& XJFriendResult::setUserID(const std::optional<std::string>& userID)
{
    return setUserIDs(userID ? std::optional<std::vector<std::string>>({*userID}) : std::nullopt);
}

XJFriendResult& XJFriendResult::setText(const char* key, const std::optional<std::string>& text)
{
    // A missing text adds no key, and text() later answers an empty string for it.
    if (text)
        userInfo_[key] = *text;
    return *this;
}

bool XJFriendResult::succeeded() const
{
    return text(ERRORCODE) == "0";
}

bool XJFriendResult::namesUser(const std::optional<std::string>& userID) const
{
    const std::string wanted = XJCommandText::lowercase(userID).value_or("");
    // The object test comes first because JsonCpp does not allow a lookup by key on a string,
    // number or array.
    if (wanted.empty() || !userInfo_.isObject() || !userInfo_[USERIDS].isArray())
        return false;
    for (const auto& listed : userInfo_[USERIDS]) {
        if (listed.isString() && listed.asString() == wanted)
            return true;
    }
    return false;
}

std::string XJFriendResult::text(const char* key) const
{
    if (!userInfo_.isObject() || !userInfo_[key].isString())
        return {};
    return userInfo_[key].asString();
}
