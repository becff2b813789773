/*
 * Holds one user's pin flags in memory and mirrors them to the user defaults. The first access
 * builds the model, which loads the flags of the user signed in at that moment. After a change of
 * user reloadData has to run, because lookups use the loaded flags while a write takes its key
 * from the current user id.
 */
#include "ZULPro/common/TopChatModel.h"

#include <json/value.h>

#include "ZULPro/common/LoginModel.h"
#include "oskit/foundation/UserDefaults.h"

namespace {

std::string signedInUserID()
{
    return LoginModel::sharedInstance()->userid().value_or("");
}

}  // namespace

TopChatModel& TopChatModel::sharedInstance()
{
    static TopChatModel model;
    return model;
}

TopChatModel::TopChatModel() { reloadData(); }

std::string TopChatModel::storeKeyFor(const std::string& userID) { return "topchatSetting_" + userID; }

void TopChatModel::reloadData()
{
    const std::string userID = signedInUserID();
    // Without an id the key would be the bare prefix, shared by nobody in particular.
    if (userID.empty()) return;
    std::map<std::string, bool> settings;
    if (const auto stored = oskit::UserDefaults::standard()->dictionaryForKey(storeKeyFor(userID))) {
        for (const auto& chatID : stored->getMemberNames()) {
            const Json::Value& pinned = (*stored)[chatID];
            // Whole numbers count as flags too, with 0 as unpinned; entries of other types are
            // skipped.
            if (pinned.isBool() || pinned.isIntegral()) settings[chatID] = pinned.asBool();
        }
    }
    // A user with nothing stored gets an empty map, not an absent one, so later pins are kept.
    settingDict_ = std::move(settings);
}

bool TopChatModel::isTopChat(const std::string& chatID) const
{
    if (!settingDict_) return false;
    const auto found = settingDict_->find(chatID);
    return found != settingDict_->end() && found->second;
}

void TopChatModel::setUserTopChat_withStatus(const std::string& chatID, bool pinned)
{
    auto store = oskit::UserDefaults::standard();
    const std::string key = storeKeyFor(signedInUserID());
    if (!settingDict_) {
        store->removeObjectForKey(key);
    } else {
        (*settingDict_)[chatID] = pinned;
        Json::Value saved(Json::objectValue);
        for (const auto& [id, flag] : *settingDict_) saved[id] = flag;
        store->setObject(key, saved);
    }
    store->synchronize();
}
