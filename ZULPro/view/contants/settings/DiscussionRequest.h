#pragma once
// One screen's request to start a discussion. The members are the chosen users with the given
// extra ids and the signed-in user, each once, at most 1000. Every creation result reaches every
// screen, so the request tells its own answer apart: a discussion of the name the server gives
// these members, or a refusal while it waits; after the request time-out it waits no more.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Notification.h"

class XJGroup;
namespace oskit::board {
class Board;
}

class DiscussionRequest {
public:
    static constexpr std::size_t MAX_MEMBERS = 1000;
    // The bit of the message rights that takes creating groups and discussions away.
    static constexpr std::int64_t NO_GROUP_CREATION = 0x20;
    // The name of the owner's keyed time-out call.
    static constexpr const char* TIMEOUT_NAME = "discussionTimeout";

    // False when the signed-in user's rights forbid creating.
    static bool mayCreate();

    enum class Outcome {
        sent,
        notSignedIn,  // no user id in the login info
        tooMany,      // more than MAX_MEMBERS with oneself
        notSent,      // the messaging layer refused it (offline)
    };
    // What a creation result means to this request.
    enum class Answer { notOurs, created, refused };

    static std::vector<std::string> membersOf(const std::vector<std::string>& chosen, const std::vector<std::string>& extra,
                                              const std::string& self);
    Outcome send(const std::vector<std::string>& chosen, const std::vector<std::string>& extra = {});
    // `group` is the notification's record, none for a refusal. An answer ends the wait.
    Answer answer(const std::shared_ptr<XJGroup>& group);
    // Called by the owner when its time-out fires.
    void giveUp() { expectedName_.reset(); }
    bool isWaiting() const { return expectedName_.has_value(); }

    // Sends the request of `screen` (which holds it) unless one waits, and reports a failure on
    // the screen: at once when it cannot be sent, or when no answer came within the request
    // time-out. The time-out is filed under TIMEOUT_NAME for the screen, which cancels its
    // performs as it goes.
    template <class Screen>
    void start(Screen& screen, const std::vector<std::string>& chosen, const std::vector<std::string>& extra = {})
    {
        if (isWaiting()) return;
        const auto outcome = send(chosen, extra);
        if (outcome != Outcome::sent) {
            screen.presentFailureTips(failureText(outcome));
            return;
        }
        std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen.shared_from_this());
        // `this` lives as long as the screen that holds it.
        oskit::MainQueue::performAfter(&screen, TIMEOUT_NAME, timeoutMillis(), [this, weak] {
            auto shown = weak.lock();
            if (!shown || !isWaiting()) return;
            giveUp();
            shown->presentFailureTips(oskit::L("Operation failed"));
        });
    }

    // The discussion a creation result brings `screen`'s request; none when the result is not
    // its answer, or is a refusal, which is reported on the screen.
    template <class Screen>
    std::shared_ptr<XJGroup> createdFor(Screen& screen, const oskit::Notification& notification)
    {
        const auto* record = std::any_cast<std::shared_ptr<XJGroup>>(&notification.object);
        auto group = record ? *record : nullptr;
        const auto reply = answer(group);
        if (reply == Answer::notOurs) return nullptr;
        oskit::MainQueue::cancelPerform(&screen, TIMEOUT_NAME);
        if (reply == Answer::refused) {
            screen.presentFailureTips(oskit::L("Operation failed"));
            return nullptr;
        }
        return group;
    }

    // The failure text of an outcome other than `sent`.
    static std::string failureText(Outcome outcome);
    // The chat screen of a discussion; none when the app installed no chat screens.
    static std::shared_ptr<oskit::board::Board> chatOf(const XJGroup& discussion);

private:
    static std::int64_t timeoutMillis();

    std::optional<std::string> expectedName_;
};
