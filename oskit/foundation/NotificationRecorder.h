#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "oskit/foundation/NotificationCenter.h"

namespace oskit {

// Records what is posted on a centre (every name, or one) while it lives; for tests.
class NotificationRecorder {
public:
    explicit NotificationRecorder(std::optional<std::string> name = std::nullopt,
                                  NotificationCenter& center = NotificationCenter::defaultCenter());
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    std::vector<Notification> notifications() const;
    std::vector<std::string> names() const;
    std::size_t count(const std::string& name) const;
    std::optional<Notification> last(const std::string& name) const;
    void clear();

private:
    struct Store {
        std::mutex mutex;
        std::vector<Notification> recorded;
    };

    NotificationCenter& center_;
    // Shared with the observation, which a post on another thread may still be running.
    std::shared_ptr<Store> store_ = std::make_shared<Store>();
    NotificationCenter::ObserverId observation_;
};

}  // namespace oskit
