// The company messaging server's discussions: any signed-in user starts one with the users they
// name (themselves among the members, as owner) and any member adds more; a discussion takes at
// most 1000 members. The new members are told of the discussion, those already in it of the newcomers.
#include <algorithm>

#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "servers/company/CompanyMessagingServer.h"

bool CompanyMessagingServer::dispatchDiscussions(int connection, const std::string& user, const MessagingFrame& request) {
    const int16_t code = request.cmdCode;
    // A type that is missing or not a number reads as 0, a plain group, and so is not taken here.
    if (code == XJCmdCode::CMD_GCT() && std::atoi(param(request, 0).c_str()) == TYPE_DISCUSSION) {
        createDiscussion(connection, user, request);
        return true;
    }
    if (code != XJCmdCode::CMD_GIU() && code != XJCmdCode::CMD_GGI()) return false;
    // Adding to a group and its details are the groups road's; this one takes discussions only.
    const auto* group = findGroup(param(request, 0));
    // Both handlers below look the group up again and use it without a null check, so they may be
    // called only after this test.
    if (group == nullptr || group->type != TYPE_DISCUSSION) return false;
    if (code == XJCmdCode::CMD_GIU()) {
        addDiscussionMembers(connection, user, request);
    } else {
        discussionDetails(connection, user, request);
    }
    return true;
}

// All checks come before the reply, and the discussion is stored only at the end, so a refusal
// leaves no discussion behind and tells no one.
void CompanyMessagingServer::createDiscussion(int connection, const std::string& user, const MessagingFrame& request) {
    const auto named = namedUsers(request);
    if (!named) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    CompanyDirectory::Group discussion;
    // The number is used up even if the size check below refuses the discussion, so ids may have
    // gaps but do not repeat within the counter's run.
    discussion.id = "d" + std::to_string(++lastDiscussion_);
    // Without a name, the discussion takes its creator's.
    discussion.name = param(request, 1).empty() ? nameOf(user) : param(request, 1);
    discussion.owner = user;
    discussion.type = TYPE_DISCUSSION;
    discussion.members.push_back(user);
    for (const auto& member : *named) {
        // Drops repeats and the creator's own id: 10001 naming 10002, 10001 and 10002 gives the
        // members 10001 and 10002.
        if (!isMember(discussion, member)) discussion.members.push_back(member);
    }
    // The owner counts too, so at the limit of 1000 there is room for 999 others.
    if (discussion.members.size() > MAX_DISCUSSION_MEMBERS) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    reply(connection, request, {std::to_string(TYPE_DISCUSSION), discussion.name, discussion.id, now()});
    // The creator's other devices are told here, and the remaining members by the next line, which
    // leaves the creator out.
    sendToUser(user, groupRecordNotice(XJCmdCode::NTE_GROUP_EGC(), discussion), connection);
    tellMembers(discussion, groupRecordNotice(XJCmdCode::NTE_GROUP_EGC(), discussion), user);
    // The move comes last because the notices above read the discussion. Growing the vector may
    // also move its groups, so pointers to them must not be kept across this line.
    company_.groups.push_back(std::move(discussion));
}

// Membership is judged before the names, so an outsider gets the same refusal whether or not the
// named users exist.
void CompanyMessagingServer::addDiscussionMembers(int connection, const std::string& user, const MessagingFrame& request) {
    auto* discussion = findGroup(param(request, 0));
    const auto named = namedUsers(request);
    if (!isMember(*discussion, user)) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    if (!named) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    std::vector<std::string> added;
    for (const auto& member : *named) {
        // Skips those already in the discussion and names given twice, so that the size check
        // counts each newcomer once.
        if (!isMember(*discussion, member) && std::find(added.begin(), added.end(), member) == added.end()) added.push_back(member);
    }
    // All or none: 998 members and 3 newcomers make 1001, and not even two of them are added.
    if (discussion->members.size() + added.size() > MAX_DISCUSSION_MEMBERS) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    reply(connection, request, {discussion->id, discussion->name});
    // Naming only present members is no error: the request has its reply, and no notice is sent.
    if (added.empty()) return;
    const MessagingFrame newcomers = groupNotice(XJCmdCode::NTE_GROUP_EUA(), *discussion, {}, userEntries(added));
    // Sent before the insertion, so it reaches only those who were members already; the newcomers
    // get the whole record instead.
    tellMembers(*discussion, newcomers, "");
    discussion->members.insert(discussion->members.end(), added.begin(), added.end());
    // Built after the insertion, so that its member count includes the newcomers.
    const MessagingFrame joined = groupRecordNotice(XJCmdCode::NTE_GROUP_NUA(), *discussion);
    for (const auto& member : added) deliver(member, {"", "", joined});
}

void CompanyMessagingServer::discussionDetails(int connection, const std::string& user, const MessagingFrame& request) {
    const auto* discussion = findGroup(param(request, 0));
    // Only members may see the details; others are refused.
    if (!isMember(*discussion, user)) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    // id, name, type, capacity, order, creation date, member count; the owner in the properties.
    reply(connection, request,
          {discussion->id, discussion->name, std::to_string(TYPE_DISCUSSION), std::to_string(MAX_DISCUSSION_MEMBERS), "0",
           now(), std::to_string(discussion->members.size())},
          {{"owid", discussion->owner}, {"owssid", company_.serverId}, {"owname", nameOf(discussion->owner)}});
}

// None means that some id is not in the company, while an empty list means that nobody was named;
// callers refuse only the first.
std::optional<std::vector<std::string>> CompanyMessagingServer::namedUsers(const MessagingFrame& request) const {
    std::vector<std::string> users;
    const auto servers = oskit::TextPieces::split(prop(request, "ssids"), ",");
    // Only the number of servers in "ssids" matters here: the first one's users are in
    // "ssid1_userinfos", the second's in "ssid2_userinfos".
    for (std::size_t k = 0; k < servers.size(); ++k) {
        for (const auto& entry : oskit::TextPieces::split(prop(request, "ssid" + std::to_string(k + 1) + "_userinfos"), "|")) {
            if (entry.empty()) continue;
            // An entry's first field is the id and the rest is ignored: "10002;bob|10003;carol"
            // gives 10002 and 10003.
            const std::string id = oskit::TextCase::lowercase(oskit::TextPieces::split(entry, ";").front());
            if (company_.userById(id) == nullptr) return std::nullopt;
            users.push_back(id);
        }
    }
    return users;
}

// The name tells the client which event it is, such as a creation or a joining. The record shows
// the group as it stands at the call, so changes to the members have to be made first.
CompanyMessagingServer::MessagingFrame CompanyMessagingServer::groupRecordNotice(const std::string& name,
                                                                                 const CompanyDirectory::Group& group) const {
    // The date, owner, server, owner's name, a reserved field, capacity and member count follow the name.
    return notice(XJCmdCode::CMD_NTE_GROUP(),
                  {name, group.id, group.name, now(), group.owner, company_.serverId, nameOf(group.owner), "",
                   std::to_string(MAX_DISCUSSION_MEMBERS), std::to_string(group.members.size())},
                  {{"type", std::to_string(group.type)}});
}
