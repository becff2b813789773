/*
 * Holds a map from group id to mute flag that is loaded from the user defaults once and written
 * back whole after a change. The constructor loads it and subscribes to three notifications: one
 * replaces the map, one merges entries into it and one sets a single group. Lookups read only the
 * memory copy. setOwnerUserID empties the map when another account signs in.
 */
#include "ZULPro/common/GroupMsgHideFlagManager.h"

#include <json/value.h>

#include "IMSDK/service/XJActions.h"
#include "oskit/board/BoardUserDefaults.h"
#include "oskit/foundation/JsonItem.h"
#include "oskit/foundation/Notification.h"
#include "oskit/foundation/NotificationCenter.h"

namespace {

using FlagMap = std::map<std::string, std::int64_t>;

// The pointer form of any_cast returns null when the object holds another type, where the
// reference form would throw.
const FlagMap* flagsOf(const oskit::Notification& notification)
{
    return std::any_cast<FlagMap>(&notification.object);
}

}  // namespace

GroupMsgHideFlagManager& GroupMsgHideFlagManager::sharedInstance()
{
    static GroupMsgHideFlagManager manager;
    return manager;
}

GroupMsgHideFlagManager::GroupMsgHideFlagManager()
{
    if (const auto saved = oskit::board::BoardUserDefaults::objectForKey(STORE_NAME); saved && saved->isObject()) {
        for (const auto& groupID : saved->getMemberNames()) {
            const Json::Value& flag = (*saved)[groupID];
            // Values that are not whole numbers are skipped, so one damaged entry does not cost
            // the others.
            if (flag.isIntegral()) groupMsgHideFlagDict_[groupID] = oskit::JsonItem(flag).integer().value_or(0);
        }
    }
    auto& center = oskit::NotificationCenter::defaultCenter();
    // The observers capture this, so the destructor has to remove them before the object goes
    // away.
    center.addObserver(this, XJActions::ACTION_GET_GROUPMSGHIDEFLAG_DONE(), nullptr,
                       [this](const oskit::Notification& note) { onGetGroupMsgHideFlag(note); });
    center.addObserver(this, XJActions::ACTION_NTE_PLATFORM_SETGGROUPMSGFLAG_DONE(), nullptr,
                       [this](const oskit::Notification& note) { onNotifySetGroupMsgFlag(note); });
    center.addObserver(this, XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE(), nullptr,
                       [this](const oskit::Notification& note) { onSetGroupMsgHideFlag(note); });
}

GroupMsgHideFlagManager::~GroupMsgHideFlagManager()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
}

bool GroupMsgHideFlagManager::isGroupMsgMuteNotification(const std::string& groupID) const
{
    const auto found = groupMsgHideFlagDict_.find(groupID);
    // An unknown group counts as not muted, and so does a flag of 0 or below.
    return found != groupMsgHideFlagDict_.end() && found->second > 0;
}

void GroupMsgHideFlagManager::setGroupMsgHideFlag_andHideFlag(const std::string& groupID, std::int64_t hideFlag)
{
    // The value is stored as given, without limiting it to 0 or 1; readers test for above 0.
    groupMsgHideFlagDict_[groupID] = hideFlag;
    save();
}

void GroupMsgHideFlagManager::reset()
{
    groupMsgHideFlagDict_.clear();
    save();
}

void GroupMsgHideFlagManager::setOwnerUserID(const std::string& userID)
{
    const auto owner = oskit::board::BoardUserDefaults::objectForKey(OWNER_NAME);
    // Flags survive only when the saved owner is this very user. A store with no owner, or one
    // that is not a string, is cleared too.
    if (owner && owner->isString() && owner->asString() == userID) return;
    // The flags are cleared before the new owner is recorded. If the app ended between the two
    // steps, the old owner would still be saved and the next login would clear again; the other
    // order could leave one account's flags under another's name.
    reset();
    oskit::board::BoardUserDefaults::setObject_forKey(Json::Value(userID), OWNER_NAME);
}

void GroupMsgHideFlagManager::onGetGroupMsgHideFlag(const oskit::Notification& notification)
{
    // The full list: groups missing from it are unmuted. A refused query brings no list and
    // changes nothing.
    const auto* flags = flagsOf(notification);
    if (flags == nullptr) return;
    groupMsgHideFlagDict_ = *flags;
    save();
}

void GroupMsgHideFlagManager::onNotifySetGroupMsgFlag(const oskit::Notification& notification)
{
    if (const auto* flags = flagsOf(notification)) {
        // This is a merge: groups the notification does not name keep their flags, unlike the full
        // list above, which replaces the map.
        for (const auto& [groupID, flag] : *flags) groupMsgHideFlagDict_[groupID] = flag;
    }
    save();
}

void GroupMsgHideFlagManager::onSetGroupMsgHideFlag(const oskit::Notification& notification)
{
    // The confirmation carries the flag that was asked for; a refusal carries an error code and
    // changes nothing. Toggling instead would invert the flag after a refusal or when two
    // changes cross.
    const auto* groupID = std::any_cast<std::string>(&notification.object);
    const Json::Value& info = notification.userInfo;
    // The isObject test comes before the lookup because jsoncpp refuses a key lookup on a value
    // such as a string or number. A missing "hideFlag" reads as null, is not integral, and ends
    // here.
    if (groupID == nullptr || groupID->empty() || !info.isObject() || !info["hideFlag"].isIntegral()) return;
    // The flag is brought to 0 or 1: 2 is stored as 1, and -1 as 0.
    setGroupMsgHideFlag_andHideFlag(*groupID, info["hideFlag"].asInt64() > 0 ? 1 : 0);
}

void GroupMsgHideFlagManager::save() const
{
    // Starting from an object value makes an empty map save as an empty object, not as null.
    Json::Value saved(Json::objectValue);
    for (const auto& [groupID, flag] : groupMsgHideFlagDict_) saved[groupID] = Json::Int64(flag);
    oskit::board::BoardUserDefaults::setObject_forKey(saved, STORE_NAME);
}
