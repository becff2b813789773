#pragma once
// One received friend invitation as the invitation screens show it: the stored invitation and
// the inviter's user record (none when the store does not know the inviter).

#include <memory>

class XJFriendInvitation;
class XJUser;

struct InvitationModel {
    std::shared_ptr<XJUser> user;
    std::shared_ptr<XJFriendInvitation> friendInvitation;
};
