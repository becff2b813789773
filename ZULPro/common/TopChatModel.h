#pragma once
// Which conversations the signed-in user pinned to the top of the conversation list: one flag
// per conversation id, kept per user in the user defaults under "topchatSetting_<user id>".
// Main thread only, apart from the one-time creation.

#include <map>
#include <optional>
#include <string>

class TopChatModel {
public:
    static TopChatModel& sharedInstance();

    // Takes the pinned set of the user signed in now; keeps what it holds while no user id is known.
    void reloadData();
    bool isTopChat(const std::string& chatID) const;
    // Pins or unpins and writes the user's whole set at once. Unpinning keeps the id with false.
    void setUserTopChat_withStatus(const std::string& chatID, bool pinned);

    // "topchatSetting_<user id>".
    static std::string storeKeyFor(const std::string& userID);

private:
    TopChatModel();

    // Absent before any user id is known: nothing is pinned then, and a change is not kept.
    std::optional<std::map<std::string, bool>> settingDict_;
};
