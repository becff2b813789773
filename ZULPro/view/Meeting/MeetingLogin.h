#pragma once
// What the meeting screens take from the login info to enter a conference: the company's
// conference site and the signed-in user's names, the account name as "<name>@<ssid>".

#include <optional>
#include <string>

class MeetingLogin {
public:
    // The conference site; absent when the company has none.
    static std::optional<std::string> site();
    // Meetings show the user's name, lives the user id.
    static std::string userName();
    static std::string userID();
    static std::string accountOf(const std::string& name);
};
