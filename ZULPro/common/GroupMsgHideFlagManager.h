#pragma once
// The app's copy of the per-group mute flags kept on the messaging server. It follows the full
// list fetched after every group-list download, the changes the server confirmed and those made
// on another of the user's clients, and saves them in the user defaults so that they hold from
// the start of the app. A flag above 0 mutes the group's sound, vibration and local
// notifications (the list still updates). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace oskit {
struct Notification;
}

class GroupMsgHideFlagManager {
public:
    // The name under which the flags are saved.
    static constexpr const char* STORE_NAME = "im_local_groupMsgHideFlag";
    // The account the saved flags belong to.
    static constexpr const char* OWNER_NAME = "im_local_groupMsgHideFlag_owner";

    static GroupMsgHideFlagManager& sharedInstance();
    ~GroupMsgHideFlagManager();

    // Nothing: the root board calls it at start so that the saved flags and the observations
    // exist before the first login.
    void loadData() {}
    bool isGroupMsgMuteNotification(const std::string& groupID) const;
    void setGroupMsgHideFlag_andHideFlag(const std::string& groupID, std::int64_t hideFlag);
    // Forgets every flag, in memory and in the store.
    void reset();
    // Called after every login with the account's user id: flags saved for another account are
    // forgotten, so that none of them holds until this account's own list arrives.
    void setOwnerUserID(const std::string& userID);

    // The messaging layer's three flag events.
    void onGetGroupMsgHideFlag(const oskit::Notification& notification);
    void onNotifySetGroupMsgFlag(const oskit::Notification& notification);
    void onSetGroupMsgHideFlag(const oskit::Notification& notification);

    const std::map<std::string, std::int64_t>& groupMsgHideFlagDict() const { return groupMsgHideFlagDict_; }

private:
    GroupMsgHideFlagManager();
    void save() const;

    std::map<std::string, std::int64_t> groupMsgHideFlagDict_;
};
