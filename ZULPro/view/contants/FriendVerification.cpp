/*
 * Decides from the login's right flags and two users' security levels whether a chat is refused.
 * Friendship is a separate test on a list the caller supplies, so callers combine the two.
 */
#include "ZULPro/view/contants/FriendVerification.h"

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/foundation/NumberText.h"

namespace {

constexpr std::int64_t kFriendsByInvitation = 0x400;
constexpr std::int64_t kVerificationByLevel = 0x800;

int leadingLevel(const std::optional<std::string>& level) { return oskit::NumberText::intValue(level.value_or("")); }

}  // namespace

bool FriendVerification::isFriend(const XJUser& user, const std::vector<std::shared_ptr<XJUser>>& friends)
{
    return std::any_of(friends.begin(), friends.end(),
                       [&](const auto& friendUser) { return friendUser && friendUser->ID() == user.ID(); });
}

bool FriendVerification::isRestricted(const XJUser& user)
{
    const auto& login = *LoginModel::sharedInstance();
    const auto& info = login.loginInfo();
    const std::int64_t flags = info ? info->CFlag() : 0;
    // Both flags must be set; without login information the flags are 0 and nobody is restricted.
    if ((flags & kVerificationByLevel) == 0 || (flags & kFriendsByInvitation) == 0) return false;
    const auto me = XJDataHelper::getUserByID(login.userid());
    const int ownLevel = me ? leadingLevel(me->secLevel()) : 0;
    // With own level 3, a user at 2 is refused and one at 3 is not; a user without a level passes.
    if (ownLevel != 0) return user.secLevel() && ownLevel > leadingLevel(user.secLevel());
    // Without an own level, anyone above 0 is refused.
    return leadingLevel(user.secLevel()) > 0;
}
