#pragma once
// The one friend request a screen has sent and waits for. Done notifications of friend requests
// reach every screen that observes them; a screen takes only the one that answers its own
// request (told by what the result names), and while it waits it sends no second one.

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "IMSDK/service/XJFriendResult.h"
#include "oskit/foundation/Notification.h"

class FriendRequestInFlight {
public:
    // Whether a result answers the request: by what the result names and, for a new friend
    // group, by the notification's object.
    using Matcher = std::function<bool(const XJFriendResult& result, const std::any& object)>;
    // Takes the new friend group of that name.
    static Matcher newGroupNamed(std::string name);

    bool isWaiting() const { return static_cast<bool>(matcher_); }
    // The request is answered by a done notification of that name that the matcher takes.
    void begin(std::string action, Matcher matcher);
    void end() { matcher_ = nullptr; }
    // The result when the notification answers the request in flight, which then ends.
    std::optional<XJFriendResult> answeredBy(const oskit::Notification& notification);

private:
    std::string action_;
    Matcher matcher_;
};
