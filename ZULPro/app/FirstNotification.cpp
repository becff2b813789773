#include "ZULPro/app/FirstNotification.h"

#include <vector>

#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/RunLoop.h"

std::string FirstNotification::await(std::initializer_list<std::string> names, std::chrono::milliseconds bound)
{
    std::string heard;
    auto& center = oskit::NotificationCenter::defaultCenter();
    std::vector<oskit::NotificationCenter::ObserverId> observations;
    for (const auto& name : names) {
        observations.push_back(center.addObserver(name, [&heard](const oskit::Notification& notification) {
            if (heard.empty()) {
                heard = notification.name;
            }
        }));
    }
    oskit::RunLoop::main().runUntil([&] { return !heard.empty(); }, bound);
    for (auto id : observations) {
        center.removeObserver(id);
    }
    return heard;
}
