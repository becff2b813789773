#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace oskit {

// Whether the device can reach a network, and a notification when that changes. The status is
// read from the host's interfaces; tests inject the status they need.
class Reachability {
public:
    enum class Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    // Posted on the default notification centre, on the main queue, with the Reachability as sender
    // and the new status (a Status) as object.
    static const std::string& changedNotification();

    static Reachability& shared();

    Status currentStatus() const;
    bool isReachable() const { return currentStatus() != Status::NotReachable; }

    // Reads the interfaces again and posts the change notification when the status moved.
    void refresh();
    // Overrides what the interfaces say until cleared with nullopt; posts when the status moved.
    void injectStatus(std::optional<Status> status);

private:
    Reachability();
    Status readInterfaces() const;
    void update(Status status);

    mutable std::mutex mutex_;
    std::optional<Status> injected_;
    Status lastStatus_;
};

}  // namespace oskit
