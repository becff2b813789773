#include "ZULPro/view/contants/friend/FriendRequestInFlight.h"

void FriendRequestInFlight::begin(std::string action, Matcher matcher)
{
    action_ = std::move(action);
    matcher_ = std::move(matcher);
}

std::optional<XJFriendResult> FriendRequestInFlight::answeredBy(const oskit::Notification& notification)
{
    if (!matcher_ || notification.name != action_) return std::nullopt;
    XJFriendResult result(notification.userInfo);
    if (!matcher_(result, notification.object)) return std::nullopt;
    end();
    return result;
}
