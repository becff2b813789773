#pragma once
// The presence of users as the messaging server tells it: the latest status of each user on a
// phone and on a computer, answered as one status (a phone that is online wins, else the
// computer's), and which departments' users were subscribed during this login. One instance for
// the process; emptied at each successful login. Main thread only.

#include <map>
#include <set>
#include <string>

class UserStatusManager {
public:
    static UserStatusManager& sharedInstance();

    void updateUser_andStatus_andPlatform(const std::string& userID, const std::string& status, int platform);
    // "0" for a user about whom nothing was heard.
    std::string getUserStatus(const std::string& userID) const;

    void updateOrgSubscribeStatus(const std::string& key) { orgStatusDict_.insert(key); }
    bool isOrgSubscribeStatus(const std::string& key) const { return orgStatusDict_.count(key) != 0; }

    void reset();

private:
    UserStatusManager();
    ~UserStatusManager();

    // Slot name ("device_mobile", "device_pc") to status.
    std::map<std::string, std::map<std::string, std::string>> userStatusDict_;
    std::set<std::string> orgStatusDict_;
};
