/*
 * Searches the local store for contacts, groups and chat messages and turns the records into one
 * common result type. The general search runs the kinds asked for, groups the results into titled
 * sections and hands them to a callback before it returns. Two further searches look inside a
 * single chat and return their results directly. Searching one-to-one chats needs the signed-in
 * user, whose record is cached and looked up again when the login id changes.
 */
#include "ZULPro/view/contants/SearchDataManager.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/Localization.h"

using oskit::L;

namespace {

using Result = SearchResultDataModel;

// A chat's summary line: the one matching subject, or how many messages matched.
std::string summaryLine(const XJMessage& message)
{
    const auto count = message.msgCount();
    // A count of 0 or 1 shows the subject, or an empty line without one; from 2 on the count is
    // shown, as in "3 related messages".
    if (count < 2) return message.subject().value_or("");
    char text[128];
    std::snprintf(text, sizeof text, L("%d related messages").c_str(), static_cast<int>(count));
    return text;
}

// Fills what user and group chats have in common. The target must not be null, so callers check it
// first; the count and the information line are left to them, as they differ between the searches.
template <class Record>
std::shared_ptr<Result> chatResult(std::uint64_t type, const std::shared_ptr<Record>& target, const XJMessage& message)
{
    auto result = std::make_shared<Result>();
    result->searchType = type;
    result->targetId = target->ID().value_or("");
    result->name = target->name().value_or("");
    result->date = message.date().value_or("");
    result->dateDesc = ZODUtility::dateDetailWithTimeStampUsString(result->date);
    result->model = target;
    return result;
}

}  // namespace

SearchDataManager& SearchDataManager::sharedInstance()
{
    static SearchDataManager manager;
    return manager;
}

void SearchDataManager::searchDataWithSearchText_searchType_complete(const std::string& text, std::uint64_t searchType,
                                                                     const Complete& complete)
{
    Sections sections;
    std::vector<std::string> titles;
    // Empty results leave no trace, so a title in the list has at least one result behind it. The
    // titles are kept apart from the sections to record the order in which they were added.
    const auto add = [&](const std::string& title, Results results) {
        if (results.empty()) return;
        sections[title] = std::move(results);
        titles.push_back(title);
    };
    const bool all = searchType == Result::TYPE_ALL;
    if (all || searchType == Result::TYPE_USER) add(L("Contacts"), searchUsersBySearchText(text));
    if (all || searchType == Result::TYPE_GROUP) add(L("Groups"), searchGroupsBySearchText(text));
    // User and group chats share one section, so they are gathered before a single add; a second
    // add under the same title would replace the first results and list the title twice. User
    // chats come first, and the two kinds are not merged by date.
    Results history;
    if (all || searchType == Result::TYPE_USER_CHAT) history = searchNormalMessageBySearchText(text);
    if (all || searchType == Result::TYPE_GROUP_CHAT) {
        for (auto& result : searchGroupMessageBySearchText(text)) history.push_back(std::move(result));
    }
    add(L("Chat history"), std::move(history));
    // Also called when nothing matched, then with no sections and no titles.
    if (complete) complete(sections, titles);
}

SearchDataManager::Results SearchDataManager::searchUsersBySearchText(const std::string& text) const
{
    Results results;
    // The limit goes to the store with the query; the message searches below pass none.
    for (const auto& user : XJDataHelper::getUsersByKeyword_limit(text, LIMIT)) {
        if (!user) continue;
        auto result = std::make_shared<Result>();
        result->searchType = Result::TYPE_USER;
        result->targetId = user->ID().value_or("");
        result->name = user->name().value_or("");
        result->model = user;
        results.push_back(std::move(result));
    }
    return results;
}

SearchDataManager::Results SearchDataManager::searchGroupsBySearchText(const std::string& text) const
{
    Results results;
    for (const auto& group : XJDataHelper::getGroupByKeyword_limit(text, LIMIT)) {
        if (!group) continue;
        auto result = std::make_shared<Result>();
        result->searchType = Result::TYPE_GROUP;
        result->targetId = group->ID().value_or("");
        result->name = group->name().value_or("");
        result->model = group;
        results.push_back(std::move(result));
    }
    return results;
}

// Gives one result for each message record the store returns, with the record's message count
// beside it. Without a signed-in user there is nothing to search for, and the result is empty.
SearchDataManager::Results SearchDataManager::searchNormalMessageBySearchText(const std::string& text)
{
    Results results;
    const auto me = selfUSer();
    if (!me) return results;
    for (const auto& message : XJDataHelper::getNormalMsgCountByKeyword_andSelfUser(text, *me)) {
        if (!message) continue;
        // The chat partner is taken from the record's sender id. A record whose partner is unknown
        // to the store, or has no id, is dropped, since the result could not point to a chat.
        const auto partner = XJDataHelper::getUserByID(message->fromID());
        if (!partner || !partner->ID()) continue;
        auto result = chatResult(Result::TYPE_USER_CHAT, partner, *message);
        result->count = static_cast<std::int32_t>(message->msgCount());
        result->otherInformation = summaryLine(*message);
        results.push_back(std::move(result));
    }
    return results;
}

SearchDataManager::Results SearchDataManager::searchGroupMessageBySearchText(const std::string& text) const
{
    Results results;
    for (const auto& message : XJDataHelper::getGroupMsgCountByKeyword(text)) {
        if (!message) continue;
        // Here the target is the group, and a message whose group is no longer found is left out.
        const auto group = XJDataHelper::getGroupByID(message->groupID());
        if (!group) continue;
        auto result = chatResult(Result::TYPE_GROUP_CHAT, group, *message);
        result->count = static_cast<std::int32_t>(message->msgCount());
        result->otherInformation = summaryLine(*message);
        results.push_back(std::move(result));
    }
    return results;
}

// Lists the matching messages of one chat, so the results share their target and differ in date
// and subject. The count keeps its default, as a result stands for a single message.
SearchDataManager::Results SearchDataManager::searchNormalMsgByKeyword_andUser(const std::string& text,
                                                                               const std::shared_ptr<XJUser>& user) const
{
    Results results;
    if (!user) return results;
    for (const auto& message : XJDataHelper::getNormalMsgByKeyword_andUser(text, *user)) {
        if (!message) continue;
        auto result = chatResult(Result::TYPE_USER_CHAT, user, *message);
        result->otherInformation = message->subject().value_or("");
        results.push_back(std::move(result));
    }
    return results;
}

// The counterpart for one group: the store is asked by the group's id, while the group itself
// becomes the target of the results.
SearchDataManager::Results SearchDataManager::searchGroupMsgByKeyword_andGroup(const std::string& text,
                                                                               const std::shared_ptr<XJGroup>& group) const
{
    Results results;
    if (!group) return results;
    for (const auto& message : XJDataHelper::getGroupMsgByKeyword_andGroupID(text, group->ID())) {
        if (!message) continue;
        auto result = chatResult(Result::TYPE_GROUP_CHAT, group, *message);
        result->otherInformation = message->subject().value_or("");
        results.push_back(std::move(result));
    }
    return results;
}

std::shared_ptr<XJUser> SearchDataManager::selfUSer()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const auto me = info ? info->userID() : std::nullopt;
    // The cached record is reused only while its id equals the login id, so signing in as someone
    // else leads to a new lookup. A lookup that found nothing is not remembered as a failure and
    // is tried again at the next call.
    if (selfUser_ && selfUser_->ID() == me) return selfUser_;
    // Without a login id the cache is cleared, and callers get null.
    selfUser_ = me ? XJDataHelper::getUserByID(me) : nullptr;
    return selfUser_;
}
