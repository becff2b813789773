#pragma once
// The friend-verification rule of the contact screens: where the company makes friends by
// verified invitation and checks security levels (login rights 0x400 and 0x800), a user who is
// not a friend may be chatted with or chosen only when the signed-in user's level allows it.

#include <memory>
#include <vector>

class XJUser;

class FriendVerification {
public:
    // The user is in one of the signed-in user's friend groups.
    static bool isFriend(const XJUser& user, const std::vector<std::shared_ptr<XJUser>>& friends);
    // The levels refuse a chat with this user (friendship not considered).
    static bool isRestricted(const XJUser& user);
};
