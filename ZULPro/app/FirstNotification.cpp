/*
 * Registers one observer per name, runs the main loop until one of them fills a shared result or
 * the bound passes, then unregisters them all.
 */
#include "ZULPro/app/FirstNotification.h"

#include <vector>

#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/RunLoop.h"

std::optional<oskit::Notification> FirstNotification::first(std::initializer_list<std::string> names,
                                                             std::chrono::milliseconds bound)
{
    std::optional<oskit::Notification> heard;
    auto& center = oskit::NotificationCenter::defaultCenter();
    std::vector<oskit::NotificationCenter::ObserverId> observations;
    for (const auto& name : names) {
        // Each observer holds a reference to the local result, so all must be removed before this
        // function returns; the check keeps a later notification from replacing the first.
        observations.push_back(center.addObserver(name, [&heard](const oskit::Notification& notification) {
            if (!heard) {
                heard = notification;
            }
        }));
    }
    oskit::RunLoop::main().runUntil([&] { return heard.has_value(); }, bound);
    for (auto id : observations) {
        center.removeObserver(id);
    }
    return heard;
}

std::string FirstNotification::await(std::initializer_list<std::string> names, std::chrono::milliseconds bound)
{
    const auto heard = first(names, bound);
    return heard ? heard->name : "";
}
