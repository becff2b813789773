#include "oskit/foundation/NotificationRecorder.h"

#include <algorithm>

namespace oskit {

NotificationRecorder::NotificationRecorder(std::optional<std::string> name, NotificationCenter& center)
    : center_(center)
{
    observation_ = center_.addObserver(this, std::move(name), nullptr, [this](const Notification& notification) {
        std::lock_guard lock(mutex_);
        recorded_.push_back(notification);
    });
}

NotificationRecorder::~NotificationRecorder()
{
    center_.removeObserver(observation_);
}

std::vector<Notification> NotificationRecorder::notifications() const
{
    std::lock_guard lock(mutex_);
    return recorded_;
}

std::vector<std::string> NotificationRecorder::names() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Notification& notification : recorded_) {
        names.push_back(notification.name);
    }
    return names;
}

std::size_t NotificationRecorder::count(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return std::count_if(recorded_.begin(), recorded_.end(),
                         [&](const Notification& notification) { return notification.name == name; });
}

std::optional<Notification> NotificationRecorder::last(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    for (auto it = recorded_.rbegin(); it != recorded_.rend(); ++it) {
        if (it->name == name) {
            return *it;
        }
    }
    return std::nullopt;
}

void NotificationRecorder::clear()
{
    std::lock_guard lock(mutex_);
    recorded_.clear();
}

}  // namespace oskit
