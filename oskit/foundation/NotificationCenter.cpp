/*
 * Keeps observations in registration order and calls the matching ones on the posting thread. The
 * mutex guards the list and the id counter, but it is not held while handlers run. A post works on
 * its own snapshot of shared observations, and the active flag tells it which of them were removed
 * in the meantime.
 */
#include "oskit/foundation/NotificationCenter.h"

#include <algorithm>

namespace oskit {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* const center = new NotificationCenter;
    return *center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const void* observer, std::optional<std::string> name,
                                                               const void* sender, Handler handler)
{
    std::lock_guard lock(mutex_);
    auto observation = std::make_shared<Observation>();
    observation->id = nextId_++;
    observation->observer = observer;
    observation->name = std::move(name);
    observation->sender = sender;
    observation->handler = std::move(handler);
    observations_.push_back(observation);
    return observation->id;
}

template <typename Match>
void NotificationCenter::removeWhere(Match match)
{
    std::lock_guard lock(mutex_);
    // Moves the matches to the end while the others keep their registration order: removing B from
    // A, B, C leaves A, C, then B to be erased.
    auto removed = std::stable_partition(observations_.begin(), observations_.end(),
                                         [&](const auto& observation) { return !match(*observation); });
    for (auto it = removed; it != observations_.end(); ++it) {
        (*it)->active = false;  // a delivery already under way skips it from now on
    }
    observations_.erase(removed, observations_.end());
}

void NotificationCenter::removeObserver(ObserverId id)
{
    removeWhere([id](const Observation& observation) { return observation.id == id; });
}

void NotificationCenter::removeObserver(const void* observer)
{
    // Null marks observations registered without an identity, so passing it removes nothing
    // instead of all of those.
    if (observer != nullptr) {
        removeWhere([observer](const Observation& observation) { return observation.observer == observer; });
    }
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    if (observer != nullptr) {
        removeWhere([&](const Observation& observation) {
            // An observation of every name has no name to compare, so it does not match and stays
            // registered.
            return observation.observer == observer && observation.name == name;
        });
    }
}

void NotificationCenter::post(const Notification& notification)
{
    // Shared ownership keeps each handler alive through this delivery even if its observation is
    // erased from the list.
    std::vector<std::shared_ptr<Observation>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& observation : observations_) {
            if ((!observation->name || *observation->name == notification.name) &&
                (observation->sender == nullptr || observation->sender == notification.sender)) {
                matching.push_back(observation);
            }
        }
    }
    for (const auto& observation : matching) {
        // Checked just before each call, so a handler can silence a later one. A handler that has
        // already started on another thread is not waited for by the removal.
        if (observation->active) {
            observation->handler(notification);
        }
    }
}

void NotificationCenter::post(std::string name, std::any object, Json::Value userInfo, const void* sender)
{
    post(Notification{std::move(name), std::move(object), std::move(userInfo), sender});
}

}  // namespace oskit
