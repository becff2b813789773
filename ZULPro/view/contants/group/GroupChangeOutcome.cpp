/*
 * Tells whether a group notification reports success or failure for a given group, or concerns
 * another one. Success is read from the object, a plain ID or a map holding "groupID"; failure
 * from userInfo.
 */
#include "ZULPro/view/contants/group/GroupChangeOutcome.h"

#include <any>
#include <map>

std::string GroupChangeOutcome::textIn(const oskit::Notification& notification, const std::string& key)
{
    const auto* values = std::any_cast<std::map<std::string, std::any>>(&notification.object);
    if (!values) return {};
    const auto found = values->find(key);
    const auto* text = found == values->end() ? nullptr : std::any_cast<std::string>(&found->second);
    return text ? *text : std::string();
}

GroupChangeOutcome::Kind GroupChangeOutcome::of(const oskit::Notification& notification, const std::string& groupID)
{
    // textIn gives an empty string for a missing entry, which would otherwise equal an empty ID
    // and count as success.
    if (groupID.empty()) return Kind::otherGroup;
    const auto* id = std::any_cast<std::string>(&notification.object);
    if ((id && *id == groupID) || textIn(notification, "groupID") == groupID) return Kind::succeeded;
    const auto& info = notification.userInfo;
    if (info.isObject() && info.isMember("IMSDK_ERRORCODE") && info["groupID"].isString() &&
        info["groupID"].asString() == groupID)
        return Kind::failed;
    return Kind::otherGroup;
}
