// The company messaging server's group road: groups and discussions created, renamed and
// described, members added and removed, administrators named, nicknames set and the group
// handed to another owner. Who may do what is decided by what this server keeps (owner,
// administrators, members), never by what a client says of itself; a change is told to the
// other members as a group notice.
#include <algorithm>

#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "servers/company/CompanyMessagingServer.h"

namespace {

constexpr int TYPE_GROUP = 0;
// Treated like a plain group except in removeMembers, where its administrators may remove one
// another. createGroup refuses this type.
constexpr int TYPE_FIXED_GROUP = 1;
constexpr int TYPE_DISCUSSION = 2;
// Counts everyone in the group, the owner included, and is also sent to clients as the group's
// limit.
constexpr std::size_t GROUP_CAPACITY = 1000;
// The name checks allow four bytes a unit, 20 * 4 = 80: a name of 80 bytes passes and one of 81 is
// refused.
constexpr std::size_t LONGEST_NAME = 20;    // UTF-16 units a client lets through; bytes are more
constexpr std::size_t LONGEST_TEXT = 2000;  // bytes of a description or nickname kept

// Sub-types of the group notice.
const char* const CREATED_WITH_YOU = "NUA";
const char* const MEMBERS_ADDED = "EUA";
const char* const MEMBERS_REMOVED = "ERA";
const char* const YOU_WERE_REMOVED = "NRA";
const char* const PROPERTIES_CHANGED = "EGM";
const char* const OWNER_CHANGED = "EGT";
const char* const ROLES_CHANGED = "NRO";
const char* const NICKNAME_CHANGED = "NNN";

bool holds(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool isMember(const CompanyDirectory::Group& group, const std::string& user) {
    return holds(group.members, user);
}

// Says nothing about the owner: transferOwner takes a new owner out of this list, and
// setAdministrators will not add one. Rights checks therefore test the owner separately.
bool isAdmin(const CompanyDirectory::Group& group, const std::string& user) {
    return holds(group.admins, user);
}

// The member ids a request names in its "ssids" and "ssid<k>_userinfos" props ("id;name|id" per
// server), lower-cased, each once, in order.
std::vector<std::string> namedUsers(const testkit::MessagingFrame& request) {
    std::vector<std::string> users;
    const auto prop = [&](const std::string& key) {
        const auto found = request.props.find(key);
        return found == request.props.end() ? std::string() : found->second;
    };
    const auto servers = oskit::TextPieces::split(prop("ssids"), ",");
    // The values in "ssids" are not used, just how many there are: "a,b" makes the loop read
    // "ssid1_userinfos" and "ssid2_userinfos". The property names count from 1, hence k + 1.
    for (std::size_t k = 0; k < servers.size(); ++k) {
        for (const auto& entry : oskit::TextPieces::split(prop("ssid" + std::to_string(k + 1) + "_userinfos"), "|")) {
            // Without a ';' find returns npos and substr keeps the whole entry, so "U1;name" and
            // "U1" both give u1.
            const std::string id = oskit::TextCase::lowercase(entry.substr(0, entry.find(';')));
            if (!id.empty() && !holds(users, id)) users.push_back(id);
        }
    }
    return users;
}

std::string joined(const std::vector<std::string>& list, const char* separator) {
    return oskit::TextPieces::join(list, separator);
}

}  // namespace

// Returns false just for a command outside the group road, with nothing sent; a refused request
// has had its answer and returns true.
bool CompanyMessagingServer::dispatchGroups(int connection, const std::string& user, const MessagingFrame& request) {
    const int16_t code = request.cmdCode;
    if (code == XJCmdCode::CMD_GCT()) {
        createGroup(connection, user, request);
    } else if (code == XJCmdCode::CMD_GGI()) {
        groupDetails(connection, user, request);
    } else if (code == XJCmdCode::CMD_GMF()) {
        renameGroup(connection, user, request);
    } else if (code == XJCmdCode::CMD_GST()) {
        updateGroup(connection, user, request);
    } else if (code == XJCmdCode::CMD_GSMN()) {
        setMemberNickname(connection, user, request);
    } else if (code == XJCmdCode::CMD_GIU()) {
        addMembers(connection, user, request);
    } else if (code == XJCmdCode::CMD_GRU()) {
        removeMembers(connection, user, request);
    } else if (code == XJCmdCode::CMD_GGM()) {
        listAdministrators(connection, user, request);
    } else if (code == XJCmdCode::CMD_GSM()) {
        setAdministrators(connection, user, request);
    } else if (code == XJCmdCode::CMD_GUO()) {
        transferOwner(connection, user, request);
    } else {
        return false;
    }
    return true;
}

// The pointer leads into groups_ itself, so handlers change the stored record through it. Do not
// keep it across an addition to groups_ or a removal from it. Ids must be stored in lower case to
// be found, as just the requested id is folded.
CompanyMessagingServer::Group* CompanyMessagingServer::groupById(const std::string& id) {
    const std::string key = oskit::TextCase::lowercase(id);
    for (auto& group : groups_) {
        if (group.id == key) return &group;
    }
    return nullptr;
}

void CompanyMessagingServer::tellGroup(const std::vector<std::string>& receivers, const std::string& subType,
                                       const Group& group, std::vector<std::string> more,
                                       std::map<std::string, std::string> props) {
    // A group notice starts with these three values and the caller's own follow: renaming g5n to
    // Team gives EGM, g5n, Team and the time. The name is read now, so a change must be made
    // before it is told.
    std::vector<std::string> params = {subType, group.id, group.name};
    params.insert(params.end(), more.begin(), more.end());
    const MessagingFrame frame = notice(XJCmdCode::CMD_NTE_GROUP(), std::move(params), std::move(props));
    // Kept for a member who is offline until the next offline fetch.
    for (const auto& receiver : receivers) deliver(receiver, {"", "", frame});
}

void CompanyMessagingServer::tellMembersBut(const std::string& user, const Group& group, const std::string& subType,
                                            std::vector<std::string> more, std::map<std::string, std::string> props) {
    // Leaves the user out by id, so the notice is not addressed to any of that user's sessions;
    // the requesting one has its reply.
    std::vector<std::string> others;
    for (const auto& member : group.members) {
        if (member != user) others.push_back(member);
    }
    tellGroup(others, subType, group, std::move(more), std::move(props));
}

void CompanyMessagingServer::createGroup(int connection, const std::string& user, const MessagingFrame& request) {
    // atoi gives 0 for text that does not start with a number, so such a type is taken as a plain
    // group.
    const int type = std::atoi(param(request, 0).c_str());
    const std::string name = param(request, 1);
    if ((type != TYPE_GROUP && type != TYPE_DISCUSSION) || name.empty() || name.size() > LONGEST_NAME * 4) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    Group group;
    // After 4 comes "g5n", in lower case as groupById needs. The number is used up even if the
    // size check below then refuses the group.
    group.id = "g" + std::to_string(++lastGroup_) + "n";
    group.name = name;
    group.owner = user;
    group.type = type;
    group.desc = prop(request, "Desc").substr(0, LONGEST_TEXT);
    group.pic = prop(request, "pic").substr(0, LONGEST_TEXT);
    // The creator goes in first, so a repeat of that id in the request fails the isMember test
    // below.
    group.members.push_back(user);
    // Only people of the company join; the list may name the creator again.
    for (const auto& named : namedUsers(request)) {
        // Unknown ids are passed over without an error, so the group may be smaller than the
        // request asked for.
        if (company_.userById(named) != nullptr && !isMember(group, named)) group.members.push_back(named);
    }
    // Counted after repeats and strangers are gone: 1000 members pass, 1001 do not. The group is
    // still a local value here, so refusing leaves groups_ as it was.
    if (group.members.size() > GROUP_CAPACITY) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    const std::string created = now();
    groups_.push_back(group);
    reply(connection, request, {std::to_string(type), group.name, group.id, created});
    tellMembersBut(user, group, CREATED_WITH_YOU,
                   {created, group.owner, company_.serverId, nameOf(group.owner), "", std::to_string(GROUP_CAPACITY),
                    std::to_string(group.members.size())},
                   {{"type", std::to_string(type)}, {"desc", group.desc}, {"pic", group.pic}});
}

void CompanyMessagingServer::groupDetails(int connection, const std::string& user, const MessagingFrame& request) {
    const Group* group = groupById(param(request, 0));
    if (group == nullptr || !isMember(*group, user)) {
        refuse(connection, request, group == nullptr ? ERR_NOT_FOUND : ERR_REFUSED);
        return;
    }
    reply(connection, request,
          {group->id, group->name, std::to_string(group->type), std::to_string(GROUP_CAPACITY), "0", "",
           std::to_string(group->members.size())},
          {{"Desc", group->desc},
           {"pic", group->pic},
           {"owid", group->owner},
           {"owssid", company_.serverId},
           {"owname", nameOf(group->owner)}});
}

void CompanyMessagingServer::renameGroup(int connection, const std::string& user, const MessagingFrame& request) {
    Group* group = groupById(param(request, 0));
    const std::string name = param(request, 1);
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // Every member names a discussion; only the owner a group.
    const bool allowed = group->type == TYPE_DISCUSSION ? isMember(*group, user) : group->owner == user;
    if (!allowed || name.empty() || name.size() > LONGEST_NAME * 4) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    group->name = name;
    reply(connection, request, {group->id, group->name});
    tellMembersBut(user, *group, PROPERTIES_CHANGED, {now()},
                   {{"type", std::to_string(group->type)}, {"desc", group->desc}, {"pic", group->pic}, {"status", "1"}});
}

void CompanyMessagingServer::updateGroup(int connection, const std::string& user, const MessagingFrame& request) {
    Group* group = groupById(param(request, 0));
    const std::string name = param(request, 1);
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // The owner test holds for discussions as well, where renameGroup would let any member change
    // the name.
    if (group->owner != user || name.empty() || name.size() > LONGEST_NAME * 4) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    group->name = name;
    // Both texts are replaced at each update, so an empty value clears what was there; a text over
    // 2000 bytes is cut, not refused.
    group->desc = prop(request, "DESC").substr(0, LONGEST_TEXT);
    group->pic = prop(request, "PIC").substr(0, LONGEST_TEXT);
    reply(connection, request, {group->id});
    tellMembersBut(user, *group, PROPERTIES_CHANGED, {now()},
                   {{"type", std::to_string(group->type)}, {"desc", group->desc}, {"pic", group->pic}, {"status", "1"}});
}

void CompanyMessagingServer::setMemberNickname(int connection, const std::string& user, const MessagingFrame& request) {
    Group* group = groupById(param(request, 0));
    const std::string member = oskit::TextCase::lowercase(param(request, 1));
    const std::string nickname = param(request, 2).substr(0, LONGEST_TEXT);
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // A member names only themself.
    if (member != user || !isMember(*group, user)) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    // An empty nickname is stored as such, not erased; the entry goes when the member quits or is
    // removed.
    group->nicknames[member] = nickname;
    reply(connection, request, {group->id, member, nickname});
    tellMembersBut(user, *group, NICKNAME_CHANGED, {member, nickname, now(), user, nickname});
}

void CompanyMessagingServer::addMembers(int connection, const std::string& user, const MessagingFrame& request) {
    Group* group = groupById(param(request, 0));
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // Every member invites to a discussion; the owner and administrators to a group.
    const bool allowed = group->type == TYPE_DISCUSSION ? isMember(*group, user)
                                                        : group->owner == user || isAdmin(*group, user);
    std::vector<std::string> added;
    for (const auto& named : namedUsers(request)) {
        // namedUsers lists each id once, so testing against the present members is enough to keep
        // added free of repeats.
        if (company_.userById(named) != nullptr && !isMember(*group, named)) added.push_back(named);
    }
    // The newcomers join together or not at all: 998 members and 2 more make 1000 and pass, 999
    // and 2 are refused. An empty list means that nobody named was both known and new.
    if (!allowed || added.empty() || group->members.size() + added.size() > GROUP_CAPACITY) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    // Copied before the insert because the two sides get different notices: those already in hear
    // who was added, while the newcomers get the group's details as if it had just been created.
    const std::vector<std::string> before = group->members;
    group->members.insert(group->members.end(), added.begin(), added.end());
    reply(connection, request, {group->id, group->name});
    std::vector<std::string> entries;
    for (const auto& id : added) entries.push_back(id + ";" + nameOf(id));
    tellGroup(before, MEMBERS_ADDED, *group, {now()},
              {{"ssids", company_.serverId}, {"ssid1_userinfos", joined(entries, "|")}});
    tellGroup(added, CREATED_WITH_YOU, *group,
              {now(), group->owner, company_.serverId, nameOf(group->owner), "", std::to_string(GROUP_CAPACITY),
               std::to_string(group->members.size())},
              {{"type", std::to_string(group->type)}, {"desc", group->desc}, {"pic", group->pic}});
}

void CompanyMessagingServer::removeMembers(int connection, const std::string& user, const MessagingFrame& request) {
    Group* group = groupById(param(request, 0));
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // The owner removes anyone else. An administrator removes plain members of a group, and
    // anyone but the owner of a fixed group. Nobody removes themself this way: that is quitting.
    const auto mayRemove = [&](const std::string& member) {
        // Checked before any rights, so these three cases fail for the owner too.
        if (!isMember(*group, member) || member == user || member == group->owner) return false;
        if (group->owner == user) return true;
        if (!isAdmin(*group, user) || group->type == TYPE_DISCUSSION) return false;
        // With administrators a1 and a2, a1 may remove a2 from a type 1 group but not from a type
        // 0 one; a plain member may be removed from both.
        return group->type == TYPE_FIXED_GROUP || !isAdmin(*group, member);
    };
    const auto named = namedUsers(request);
    // One id that may not be removed refuses the whole list. The empty test is needed since all_of
    // is true for no ids.
    if (named.empty() || !std::all_of(named.begin(), named.end(), mayRemove)) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    std::erase_if(group->members, [&](const std::string& member) { return holds(named, member); });
    // Role and nickname go with the membership; otherwise someone added back later would still be
    // an administrator.
    std::erase_if(group->admins, [&](const std::string& member) { return holds(named, member); });
    for (const auto& member : named) group->nicknames.erase(member);
    reply(connection, request, {group->id, group->name});
    // The removed are already out of the list, so this reaches those who stay, the remover
    // included. The removed get their own notice through named.
    tellGroup(group->members, MEMBERS_REMOVED, *group, {now()},
              {{"ssids", company_.serverId}, {"ssid1_userinfos", joined(named, "|")}});
    tellGroup(named, YOU_WERE_REMOVED, *group, {now()});
}

void CompanyMessagingServer::listAdministrators(int connection, const std::string& user, const MessagingFrame& request) {
    const Group* group = groupById(param(request, 0));
    if (group == nullptr || !isMember(*group, user)) {
        refuse(connection, request, group == nullptr ? ERR_NOT_FOUND : ERR_REFUSED);
        return;
    }
    reply(connection, request, {group->id}, {{"users", joined(group->admins, "|")}});
}

void CompanyMessagingServer::setAdministrators(int connection, const std::string& user, const MessagingFrame& request) {
    Group* group = groupById(param(request, 0));
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // Any value but "1" takes the role away.
    const bool makeAdmin = param(request, 1) == "1";
    std::vector<std::string> named;
    // Plain ids joined by "|" here, without the per-server properties, so namedUsers does not fit.
    // Repeats are dropped as they are there.
    for (const auto& id : oskit::TextPieces::split(prop(request, "users"), "|")) {
        const std::string member = oskit::TextCase::lowercase(id);
        if (!member.empty() && !holds(named, member)) named.push_back(member);
    }
    // Only the owner of a group names administrators, and only among its other members.
    const bool valid = !named.empty() && std::all_of(named.begin(), named.end(), [&](const std::string& member) {
        return isMember(*group, member) && member != group->owner;
    });
    if (group->type == TYPE_DISCUSSION || group->owner != user || !valid) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    for (const auto& member : named) {
        // Members who already have the wanted role are left alone, which keeps admins free of
        // repeats. They are still named in the reply and the notice.
        const bool listed = isAdmin(*group, member);
        if (makeAdmin && !listed) group->admins.push_back(member);
        if (!makeAdmin && listed) std::erase(group->admins, member);
    }
    const std::string role = makeAdmin ? "1" : "0";
    reply(connection, request, {group->id, role}, {{"users", joined(named, "|")}});
    tellMembersBut(user, *group, ROLES_CHANGED, {role, now()}, {{"Users", joined(named, "|")}});
}

void CompanyMessagingServer::transferOwner(int connection, const std::string& user, const MessagingFrame& request) {
    Group* group = groupById(param(request, 0));
    const std::string owner = oskit::TextCase::lowercase(prop(request, "OwID"));
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // An id that is empty or unknown is not among the members, so it is refused here without a
    // test of its own.
    if (group->type == TYPE_DISCUSSION || group->owner != user || owner == user || !isMember(*group, owner)) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    // The old owner stays in members and gets no administrator role in exchange.
    group->owner = owner;
    // The owner's rights come from the owner field; a leftover entry would make this user an
    // administrator again after handing the group on.
    std::erase(group->admins, owner);
    reply(connection, request, {group->id, owner});
    // The user left out is the old owner, who has the reply; the new owner is told along with the
    // other members.
    tellMembersBut(user, *group, OWNER_CHANGED, {owner, company_.serverId, nameOf(owner)});
}
