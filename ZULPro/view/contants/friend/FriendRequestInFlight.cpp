/*
 * Decides which done notification answers the request a screen is waiting for: begin stores an
 * action name and a matcher, and answeredBy applies both, clearing the matcher on a hit.
 */
#include "ZULPro/view/contants/friend/FriendRequestInFlight.h"

#include <memory>

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/model/XJGroup.h"

FriendRequestInFlight::Matcher FriendRequestInFlight::newGroupNamed(std::string name)
{
    return [name = std::move(name)](const XJFriendResult&, const std::any& object) {
        // Given a pointer, any_cast yields null for an object of another type instead of throwing.
        const auto* group = std::any_cast<std::shared_ptr<XJGroup>>(&object);
        // The name comes back lower-cased, as the store keeps it.
        return group && *group && XJCommandText::lowercase((*group)->name()) == XJCommandText::lowercase(name);
    };
}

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
    // Ended before returning, so a repeated notification is not taken twice.
    end();
    return result;
}
