/*
 * Registers one observer that appends a copy of each matching notification to a store guarded by a
 * mutex. The query methods lock that store and return copies, so later posts do not change a
 * result already handed out. Destruction ends the observation by its id.
 */
#include "oskit/foundation/NotificationRecorder.h"

#include <algorithm>

namespace oskit {

NotificationRecorder::NotificationRecorder(std::optional<std::string> name, NotificationCenter& center)
    : center_(center)
{
    // The handler captures the store and not this, so a delivery that outlasts the recorder still
    // has somewhere to write.
    observation_ = center_.addObserver(this, std::move(name), nullptr, [store = store_](const Notification& notification) {
        std::lock_guard lock(store->mutex);
        store->recorded.push_back(notification);
    });
}

NotificationRecorder::~NotificationRecorder()
{
    center_.removeObserver(observation_);
}

std::vector<Notification> NotificationRecorder::notifications() const
{
    std::lock_guard lock(store_->mutex);
    return store_->recorded;
}

std::vector<std::string> NotificationRecorder::names() const
{
    std::lock_guard lock(store_->mutex);
    std::vector<std::string> names;
    for (const Notification& notification : store_->recorded) {
        names.push_back(notification.name);
    }
    return names;
}

std::size_t NotificationRecorder::count(const std::string& name) const
{
    std::lock_guard lock(store_->mutex);
    // Compares exact names, so a name never recorded counts 0.
    return std::count_if(store_->recorded.begin(), store_->recorded.end(),
                         [&](const Notification& notification) { return notification.name == name; });
}

std::optional<Notification> NotificationRecorder::last(const std::string& name) const
{
    std::lock_guard lock(store_->mutex);
    // Searches from the newest entry back, so the first match is the latest post of that name.
    for (auto it = store_->recorded.rbegin(); it != store_->recorded.rend(); ++it) {
        if (it->name == name) {
            return *it;
        }
    }
    return std::nullopt;
}

void NotificationRecorder::clear()
{
    std::lock_guard lock(store_->mutex);
    store_->recorded.clear();
}

}  // namespace oskit
