/*
 * Keeps two statuses under one mutex, the last one read from the interfaces and an optional
 * injected one that hides it. Both refresh and injectStatus note the status in force before their
 * change, release the lock, and call update only when it moved.
 */
#include "oskit/net/Reachability.h"

#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace oskit {

const std::string& Reachability::changedNotification()
{
    static const std::string name = "kNetworkReachabilityChangedNotification";
    return name;
}

Reachability& Reachability::shared()
{
    static Reachability reachability;
    return reachability;
}

Reachability::Reachability() : lastStatus_(readInterfaces()) {}

Reachability::Status Reachability::currentStatus() const
{
    std::lock_guard lock(mutex_);
    return injected_ ? *injected_ : lastStatus_;
}

// Any running interface other than loopback with an address counts as a network.
Reachability::Status Reachability::readInterfaces() const
{
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return Status::NotReachable;
    Status status = Status::NotReachable;
    for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // An entry may carry no address, so the null test must come before the family is read.
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_RUNNING)) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            status = Status::ReachableViaWiFi;
            break;
        }
    }
    ::freeifaddrs(interfaces);
    return status;
}

void Reachability::refresh()
{
    const Status read = readInterfaces();
    Status before;
    {
        std::lock_guard lock(mutex_);
        before = injected_ ? *injected_ : lastStatus_;
        lastStatus_ = read;
        // The reading is stored even under an injected status, so clearing the override later
        // falls back to it.
        if (injected_) return;
    }
    if (read != before) update(read);
}

void Reachability::injectStatus(std::optional<Status> status)
{
    Status before;
    Status after;
    {
        std::lock_guard lock(mutex_);
        before = injected_ ? *injected_ : lastStatus_;
        injected_ = status;
        after = injected_ ? *injected_ : lastStatus_;
    }
    if (after != before) update(after);
}

void Reachability::update(Status status)
{
    // The post runs later on the main queue, so the status is captured by value; currentStatus may
    // have moved on by then.
    MainQueue::async([this, status] {
        NotificationCenter::defaultCenter().post(changedNotification(), status, Json::Value(), this);
    });
}

}  // namespace oskit
