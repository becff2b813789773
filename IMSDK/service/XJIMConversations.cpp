// XJIM: the conversation list and its unread counts, read from the account's database only.

#include <set>
#include <unordered_map>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJApp.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJIM.h"
#include "oskit/foundation/NumberText.h"

namespace {

// The count of one entry of an unread-count query.
int64_t countOf(const Json::Value& entry)
{
    const Json::Value& count = entry["count"];
    if (count.isString())
        return oskit::NumberText::longLongValue(count.asString());
    return count.isIntegral() ? count.asInt64() : 0;
}

int64_t countLookup(const XJIM::Text& id, const Json::Value& counts, const char* key)
{
    if (!id || !counts.isArray())
        return 0;
    for (const auto& entry : counts) {
        if (!entry.isObject())
            continue;
        const Json::Value& value = entry[key];
        if (value.isString() && value.asString() == *id)
            return countOf(entry);
    }
    return 0;
}

// The unread counts of one query by conversation id, looked up once per row: scanning the whole
// list for every row made a list of a thousand chats take a million comparisons.
class UnreadCounts {
public:
    UnreadCounts(const Json::Value& counts, const char* key)
    {
        if (!counts.isArray())
            return;
        for (const auto& entry : counts) {
            if (!entry.isObject() || !entry[key].isString())
                continue;
            // The first entry of an id counts, as a scan finds it.
            byID_.emplace(entry[key].asString(), countOf(entry));
        }
    }

    int64_t of(const XJIM::Text& id) const
    {
        if (!id)
            return 0;
        const auto found = byID_.find(*id);
        return found == byID_.end() ? 0 : found->second;
    }

private:
    std::unordered_map<std::string, int64_t> byID_;
};

template <class Record>
std::shared_ptr<Record> find(const std::map<std::string, std::shared_ptr<Record>>& table, const XJIM::Text& id)
{
    if (!id)
        return nullptr;
    auto it = table.find(*id);
    return it == table.end() ? nullptr : it->second;
}

bool isType(const XJRecent& recent, const std::string& type)
{
    return recent.type() == std::optional(type);
}

} // namespace

int64_t XJIM::getUnreadMsgCount_withArray(const Text& userID, const Json::Value& counts)
{
    return countLookup(userID, counts, "fromID");
}

int64_t XJIM::getUnreadGroupMsgCount_withArray(const Text& groupID, const Json::Value& counts)
{
    return countLookup(groupID, counts, "fromGroupID");
}

XJIM::ConversationList XJIM::getConversations()
{
    const auto recents = XJDataHelper::getRecents();
    const UnreadCounts userCounts(XJDataHelper::getUnReadMessageCount(), "fromID");
    const UnreadCounts groupCounts(XJDataHelper::getUnReadGroupMessageCount(), "fromGroupID");
    const auto users = XJDataHelper::getRecentsUserInfos();
    const auto groups = XJDataHelper::getRecentsGroupInfos();
    std::map<std::string, std::shared_ptr<XJApp>> apps;
    for (const auto& app : XJDataHelper::getAppList())
        if (app && app->code())
            apps[*app->code()] = app;

    ConversationList list;
    for (const auto& recent : recents) {
        if (!recent || !recent->ID())
            continue;
        auto entry = XJConversation::initWithRecent(*recent);
        entry->setUnreadCount(0);
        if (isType(*recent, XJMessage::MSGTYPE_MSG())) {
            entry->setUnreadCount(userCounts.of(recent->ID()));
            if (auto user = find(users, recent->ID())) {
                entry->setPic(user->pic());
                entry->setName(user->name());
            }
        } else if (isType(*recent, XJMessage::MSGTYPE_GROUP())) {
            entry->setUnreadCount(groupCounts.of(recent->ID()));
            auto group = find(groups, recent->ID());
            if (!group)
                continue;
            entry->setPic(group->pic());
            entry->setName(group->name());
            if (group->type() == XJGroup::TYPE_TALK())
                entry->setType(XJMessage::MSGTYPE_TEMP_TALK());
        } else if (isType(*recent, XJMessage::MSGTYPE_MSEND())) {
            entry->setUnreadCount(XJDataHelper::getUnReadMassMessageCount());
        } else if (isType(*recent, XJMessage::MSGTYPE_AFFICHE())) {
            auto app = find(apps, recent->ID());
            const bool shown = (app && app->showInChatList()) || recent->ID()->find(':') != std::string::npos;
            if (!shown)
                continue;
            entry->setUnreadCount(XJDataHelper::getUnReadAppMessageCountByAppCode(recent->ID()));
        } else if (isType(*recent, XJMessage::MSGTYPE_FRIENDINVITE())) {
            entry->setUnreadCount(XJDataHelper::getUnReadFriendInvitationCount());
        }
        list.push_back(entry);
    }
    return list;
}

int64_t XJIM::getConversationsUnReadCount()
{
    const auto recents = XJDataHelper::getRecents();
    const UnreadCounts userCounts(XJDataHelper::getUnReadMessageCount(), "fromID");
    const UnreadCounts groupCounts(XJDataHelper::getUnReadGroupMessageCount(), "fromGroupID");
    const auto groups = XJDataHelper::getRecentsGroupInfos();

    int64_t total = 0;
    for (const auto& recent : recents) {
        if (!recent)
            continue;
        if (isType(*recent, XJMessage::MSGTYPE_MSG()))
            total += userCounts.of(recent->ID());
        else if (isType(*recent, XJMessage::MSGTYPE_GROUP()) && find(groups, recent->ID()))
            total += groupCounts.of(recent->ID());
        else if (isType(*recent, XJMessage::MSGTYPE_MSEND()))
            total += XJDataHelper::getUnReadMassMessageCount();
        else if (isType(*recent, XJMessage::MSGTYPE_FRIENDINVITE()))
            total += XJDataHelper::getUnReadFriendInvitationCount();
    }
    return total;
}

XJIM::ConversationList XJIM::getMassMessageConversations()
{
    const auto messages = XJDataHelper::getMassMessage();
    std::vector<std::string> senderIDs;
    std::set<std::string> seen;
    for (const auto& msg : messages)
        if (msg && msg->fromID() && seen.insert(*msg->fromID()).second)
            senderIDs.push_back(*msg->fromID());
    std::map<std::string, std::shared_ptr<XJUser>> users;
    for (const auto& user : XJDataHelper::getUserByUserIDList(senderIDs))
        if (user && user->ID())
            users[*user->ID()] = user;

    ConversationList list;
    for (const auto& msg : messages) {
        if (!msg)
            continue;
        auto entry = std::make_shared<XJConversation>();
        entry->setID(msg->fromID());
        entry->setName(msg->fromName());
        entry->setType(XJMessage::MSGTYPE_MSG());
        entry->setDate(msg->date());
        entry->setContent(msg->subject());
        entry->setMessageID(msg->id());
        entry->setUnreadCount(msg->status() == XJMessage::MSG_STATUS_RECEIVED() ? 1 : 0);
        if (auto user = find(users, msg->fromID()))
            entry->setPic(user->pic());
        list.push_back(entry);
    }
    return list;
}
