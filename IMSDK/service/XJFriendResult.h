#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <vector>

class ABSResponse;

// What the done notification of a friend request carries as its userInfo, beside the object the
// notification names: whether the request was done ("IMSDK_ERRORCODE" "0") or refused or left
// unanswered (the server's code, "-1" for no answer in time), and what it was about (users,
// friend groups, invitation, all as the store keeps their ids), so that a screen reacts to the
// results of its own requests only.
class XJFriendResult {
public:
    static constexpr const char* ERRORCODE = "IMSDK_ERRORCODE";
    static constexpr const char* USERIDS = "IMSDK_USERIDS";
    static constexpr const char* GROUPID = "IMSDK_GROUPID";
    static constexpr const char* NEWGROUPID = "IMSDK_NEWGROUPID";
    static constexpr const char* INVITEID = "IMSDK_INVITEID";

    explicit XJFriendResult(Json::Value userInfo) : userInfo_(std::move(userInfo)) {}

    // The userInfo of a reply's notification.
    static XJFriendResult of(const ABSResponse& reply);
    XJFriendResult& setUserIDs(const std::optional<std::vector<std::string>>& userIDs);
    XJFriendResult& setUserID(const std::optional<std::string>& userID);
    XJFriendResult& setText(const char* key, const std::optional<std::string>& text);

    bool succeeded() const;
    // The request was about this user (ids compared as the store keeps them).
    bool namesUser(const std::optional<std::string>& userID) const;
    std::string text(const char* key) const;
    const Json::Value& userInfo() const { return userInfo_; }

private:
    Json::Value userInfo_;
};
