#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "oskit/foundation/Notification.h"

namespace oskit {

// Delivers each notification synchronously, on the poster's thread, to every matching observer in
// the order they registered. Observers may be added and removed from any thread, also from inside
// a delivery: an observation removed during a delivery is not called from then on, one added
// during a delivery first hears the next post.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverId = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // name: absent observes every name. sender: nullptr observes every sender. observer: the
    // identity under which the observation can be removed in bulk (may be nullptr).
    ObserverId addObserver(const void* observer, std::optional<std::string> name, const void* sender, Handler handler);
    ObserverId addObserver(std::optional<std::string> name, Handler handler)
    {
        return addObserver(nullptr, std::move(name), nullptr, std::move(handler));
    }

    void removeObserver(ObserverId id);
    void removeObserver(const void* observer);  // every observation of the observer
    void removeObserver(const void* observer, const std::string& name);

    void post(const Notification& notification);
    void post(std::string name, std::any object = {}, Json::Value userInfo = Json::Value(), const void* sender = nullptr);

private:
    struct Observation {
        ObserverId id;
        const void* observer;
        std::optional<std::string> name;
        const void* sender;
        Handler handler;
        std::atomic<bool> active{true};
    };

    template <typename Match>
    void removeWhere(Match match);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Observation>> observations_;
    ObserverId nextId_ = 1;
};

}  // namespace oskit
