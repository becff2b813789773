#pragma once
// The one friend request a screen has sent and waits for. Done notifications of friend requests
// reach every screen that observes them; a screen takes only the one that answers its own
// request (told by what the result names), and while it waits it sends no second one.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/service/XJFriendResult.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Notification.h"
#include "oskit/foundation/NotificationCenter.h"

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

    // Has `screen` (which holds this request) hear the done notification `action`: when it
    // answers the request, `answered` runs on the screen `delayMs` later, filed under `tag` in the
    // main queue, unless the screen is gone by then. The screen removes its observers and
    // performs as it goes.
    template <class Screen>
    void answerLater(Screen& screen, const std::string& action, std::string tag, std::int64_t delayMs,
                     std::function<void(Screen&, const XJFriendResult&, const std::any& object)> answered)
    {
        std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen.shared_from_this());
        oskit::NotificationCenter::defaultCenter().addObserver(
            &screen, action, nullptr,
            [this, weak, tag = std::move(tag), delayMs, answered = std::move(answered)](const oskit::Notification& note) {
                auto shown = weak.lock();
                if (!shown) return;
                auto result = answeredBy(note);
                if (!result) return;
                oskit::MainQueue::performAfter(shown.get(), tag, delayMs,
                                               [weak, answered, result = std::move(*result), object = note.object] {
                                                   if (auto still = weak.lock()) answered(*still, result, object);
                                               });
            });
    }

private:
    std::string action_;
    Matcher matcher_;
};
