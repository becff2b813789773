/*
 * Asks the messaging layer for a new discussion and picks out the answer that belongs to the
 * request. send() checks and sends the member list, then remembers the name the discussion should
 * get; answer() compares incoming groups with that name and forgets it once the request is refused
 * or created. Only one name is kept, so a second send() replaces the first.
 */
#include "ZULPro/view/contants/settings/DiscussionRequest.h"

#include <algorithm>
#include <cstdio>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupCreator.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/settings/RequestTimeout.h"
#include "oskit/foundation/Localization.h"

using oskit::L;

bool DiscussionRequest::mayCreate()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Allowed while the bit is clear, and also without login info; send() checks the sign-in
    // itself.
    return !info || (info->msg_ace() & NO_GROUP_CREATION) == 0;
}

std::vector<std::string> DiscussionRequest::membersOf(const std::vector<std::string>& chosen,
                                                      const std::vector<std::string>& extra, const std::string& self)
{
    // Keeps the order and adds only new ids: chosen {a, b}, extra {b, c} and self a give {a, b,
    // c}.
    std::vector<std::string> members = chosen;
    const auto add = [&members](const std::string& id) {
        if (std::find(members.begin(), members.end(), id) == members.end()) members.push_back(id);
    };
    for (const auto& id : extra) add(id);
    add(self);
    return members;
}

DiscussionRequest::Outcome DiscussionRequest::send(const std::vector<std::string>& chosen, const std::vector<std::string>& extra)
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const std::string self = info ? info->userID().value_or("") : "";
    if (self.empty()) return Outcome::notSignedIn;
    const auto members = membersOf(chosen, extra, self);
    // The user counts too, so exactly MAX_MEMBERS including oneself still passes.
    if (members.size() > MAX_MEMBERS) return Outcome::tooMany;
    if (XJIM::getInstance().createDiscussionWithUserList(members) != XJIM::NO_ERR()) return Outcome::notSent;
    // The name the messaging layer gives the discussion, which the server's answer carries.
    XJGroupCreator creator;
    creator.createDiscussion();
    creator.setUsers(XJDataHelper::getUserByUserIDList(members));
    // A missing name is stored as "", which still marks a request as waiting.
    expectedName_ = creator.getName().value_or("");
    return Outcome::sent;
}

DiscussionRequest::Answer DiscussionRequest::answer(const std::shared_ptr<XJGroup>& group)
{
    if (!expectedName_) return Answer::notOurs;
    // A null group carries no name to compare, so it counts as the refusal of whatever request is
    // waiting.
    if (!group) {
        expectedName_.reset();
        return Answer::refused;
    }
    // The expected name stays here, so the wait goes on after someone else's group.
    if (group->type() != XJGroup::TYPE_TALK() || group->name().value_or("") != *expectedName_) return Answer::notOurs;
    expectedName_.reset();
    return Answer::created;
}

std::string DiscussionRequest::failureText(Outcome outcome)
{
    if (outcome != Outcome::tooMany) return L("Please check your network");
    char text[128];
    // Translations must keep the single %ld, which the cast to long matches.
    std::snprintf(text, sizeof text, L("Up to %ld members can be added").c_str(), static_cast<long>(MAX_MEMBERS));
    return text;
}

std::int64_t DiscussionRequest::timeoutMillis() { return RequestTimeout::millis(); }

std::shared_ptr<oskit::board::Board> DiscussionRequest::chatOf(const XJGroup& discussion)
{
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(discussion.ID());
    conversation->setName(discussion.name());
    conversation->setType(XJMessage::MSGTYPE_TEMP_TALK());
    auto chat = ContactsChatBoard::make(conversation);
    if (chat) chat->setHidesBottomBarWhenPushed(true);
    return chat;
}
