// XJIM: the conversation list and its unread counts, read from the account's database only.

#include <set>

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

int64_t countLookup(const XJIM::Text& id, const Json::Value& counts, const char* key)
{
    if (!id || !counts.isArray())
        return 0;
    for (const auto& entry : counts) {
        if (!entry.isObject())
            continue;
        const Json::Value& value = entry[key];
        if (value.isString() && value.asString() == *id) {
            const Json::Value& count = entry["count"];
            if (count.isString())
                return oskit::NumberText::longLongValue(count.asString());
            return count.isIntegral() ? count.asInt64() : 0;
        }
    }
    return 0;
}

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
    const auto userCounts = XJDataHelper::getUnReadMessageCount();
    const auto groupCounts = XJDataHelper::getUnReadGroupMessageCount();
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
            entry->setUnreadCount(getUnreadMsgCount_withArray(recent->ID(), userCounts));
            if (auto user = find(users, recent->ID())) {
                entry->setPic(user->pic());
                entry->setName(user->name());
            }
        } else if (isType(*recent, XJMessage::MSGTYPE_GROUP())) {
            entry->setUnreadCount(getUnreadGroupMsgCount_withArray(recent->ID(), groupCounts));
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
    const auto userCounts = XJDataHelper::getUnReadMessageCount();
    const auto groupCounts = XJDataHelper::getUnReadGroupMessageCount();
    const auto groups = XJDataHelper::getRecentsGroupInfos();

    int64_t total = 0;
    for (const auto& recent : recents) {
        if (!recent)
            continue;
        if (isType(*recent, XJMessage::MSGTYPE_MSG()))
            total += getUnreadMsgCount_withArray(recent->ID(), userCounts);
        else if (isType(*recent, XJMessage::MSGTYPE_GROUP()) && find(groups, recent->ID()))
            total += getUnreadGroupMsgCount_withArray(recent->ID(), groupCounts);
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
