/*
 * Keeps the last known presence of users in memory, fed by the status notification and read by the
 * views. Each notice lands in one of two slots per user, and getUserStatus merges the slots when
 * asked. The object starts listening when sharedInstance is first called, so earlier notices are
 * not seen.
 */
#include "ZULPro/view/contants/UserStatusManager.h"

#include "IMSDK/service/XJActions.h"
#include "IMSDK/utilites/XJConst.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NumberText.h"

namespace {

const char* const kMobileSlot = "device_mobile";
const char* const kPcSlot = "device_pc";

}  // namespace

UserStatusManager& UserStatusManager::sharedInstance()
{
    static UserStatusManager manager;
    return manager;
}

UserStatusManager::UserStatusManager()
{
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), nullptr, [this](const oskit::Notification& note) {
            const auto& info = note.userInfo;
            // A notice that names nobody or no status tells nothing.
            if (!info.isObject() || !info["userID"].isString() || !info["status"].isString()) return;
            const int platform = static_cast<int>(oskit::NumberText::intValue(info["platform"].asString()));
            updateUser_andStatus_andPlatform(info["userID"].asString(), info["status"].asString(), platform);
        });
}

UserStatusManager::~UserStatusManager() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

void UserStatusManager::updateUser_andStatus_andPlatform(const std::string& userID, const std::string& status,
                                                         int platform)
{
    // Any platform other than iOS or Android, unknown ones included, counts as a computer.
    const bool mobile = platform == XJConst::PLATFORM_IOS() || platform == XJConst::PLATFORM_ANDROID();
    userStatusDict_[userID][mobile ? kMobileSlot : kPcSlot] = status;
}

std::string UserStatusManager::getUserStatus(const std::string& userID) const
{
    const auto found = userStatusDict_.find(userID);
    if (found == userStatusDict_.end()) return "0";
    const auto& slots = found->second;
    const auto mobile = slots.find(kMobileSlot);
    const auto pc = slots.find(kPcSlot);
    // With both slots filled, a phone at "1" wins. Otherwise the computer's value is returned even
    // if the phone holds another: phone "2" and computer "0" give "0".
    if (mobile != slots.end() && pc != slots.end()) return mobile->second == "1" ? "1" : pc->second;
    if (mobile != slots.end()) return mobile->second;
    if (pc != slots.end()) return pc->second;
    return "0";
}

void UserStatusManager::reset()
{
    userStatusDict_.clear();
    // Forgetting the keys lets the departments be subscribed again.
    orgStatusDict_.clear();
}
