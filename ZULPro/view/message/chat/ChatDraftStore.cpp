/*
 * Builds per-account draft keys and reads and writes the texts in the standard user defaults,
 * keeping no state of its own.
 */
#include "ZULPro/view/message/chat/ChatDraftStore.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/foundation/UserDefaults.h"

std::string ChatDraftStore::keyFor(const std::string& conversationID)
{
    // With no login info, or an id unset, that part is empty but both underscores stay: "42" gives
    // "42__".
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const std::string userID = info ? info->userID().value_or("") : "";
    const std::string ssid = info ? info->SSID().value_or("") : "";
    return conversationID + "_" + userID + "_" + ssid;
}

std::optional<std::string> ChatDraftStore::draftOf(const std::string& key)
{
    return oskit::UserDefaults::standard()->stringForKey(key);
}

void ChatDraftStore::setDraft(const std::string& key, const std::string& text)
{
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString(key, text);
    defaults->synchronize();
}
