// The company messaging server's road out of groups: a member quits a group or discussion, the
// owner of a group dismisses it. Rights come from the server's own record of the group; the
// members who stay are told, and so are the leaver's other sessions.
#include <algorithm>

#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "servers/company/CompanyMessagingServer.h"

bool CompanyMessagingServer::dispatchGroupExit(int connection, const std::string& user, const MessagingFrame& request) {
    const int16_t code = request.cmdCode;
    if (code == XJCmdCode::CMD_GET()) {
        quitGroup(connection, user, request);
    } else if (code == XJCmdCode::CMD_GDT()) {
        dismissGroup(connection, user, request);
    } else {
        return false;
    }
    return true;
}

void CompanyMessagingServer::quitGroup(int connection, const std::string& user, const MessagingFrame& request) {
    auto* group = findGroup(param(request, 0));
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // The owner of a group hands it over or dismisses it; a discussion's starter may leave it.
    if (!isMember(*group, user) || (group->owner == user && group->type != TYPE_DISCUSSION)) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    group->members.erase(std::remove(group->members.begin(), group->members.end(), user), group->members.end());
    reply(connection, request, {group->id, group->name});
    // "NRA" tells the leaver's other devices to drop the group; "ERA" tells those who stay.
    sendToUser(user, groupNotice(XJCmdCode::NTE_GROUP_NRA(), *group), connection);
    tellMembers(*group, groupNotice(XJCmdCode::NTE_GROUP_ERA(), *group, {}, userEntries({user})), user);
    if (group->members.empty()) removeGroup(group->id);
}

void CompanyMessagingServer::dismissGroup(int connection, const std::string& user, const MessagingFrame& request) {
    const auto* group = findGroup(param(request, 0));
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // Only the owner dismisses, and only a group: a discussion ends when its last member leaves.
    if (group->owner != user || group->type == TYPE_DISCUSSION) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    const std::string id = group->id;
    reply(connection, request, {id});
    const MessagingFrame dismissed = groupNotice(XJCmdCode::NTE_GROUP_EGF(), *group);
    sendToUser(user, dismissed, connection);
    tellMembers(*group, dismissed, user);
    removeGroup(id);
}

void CompanyMessagingServer::removeGroup(const std::string& groupId) {
    company_.groups.erase(std::remove_if(company_.groups.begin(), company_.groups.end(),
                                         [&](const CompanyDirectory::Group& group) { return group.id == groupId; }),
                          company_.groups.end());
}

CompanyMessagingServer::MessagingFrame CompanyMessagingServer::groupNotice(const std::string& name, const CompanyDirectory::Group& group,
                                                                           std::vector<std::string> more,
                                                                           std::map<std::string, std::string> props) const {
    std::vector<std::string> params = {name, group.id, group.name, now()};
    params.insert(params.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return notice(XJCmdCode::CMD_NTE_GROUP(), std::move(params), std::move(props));
}

std::map<std::string, std::string> CompanyMessagingServer::userEntries(const std::vector<std::string>& users) const {
    std::string entries;
    for (const auto& user : users) {
        if (!entries.empty()) entries += "|";
        entries += user + ";" + nameOf(user);
    }
    return {{"ssids", company_.serverId}, {"ssid1_userinfos", entries}};
}

void CompanyMessagingServer::tellMembers(const CompanyDirectory::Group& group, const MessagingFrame& frame, const std::string& except) {
    for (const auto& member : group.members) {
        if (member != except) deliver(member, {"", "", frame});
    }
}

CompanyDirectory::Group* CompanyMessagingServer::findGroup(const std::string& id) {
    const std::string key = oskit::TextCase::lowercase(id);
    for (auto& group : company_.groups) {
        if (group.id == key) return &group;
    }
    return nullptr;
}

bool CompanyMessagingServer::isMember(const CompanyDirectory::Group& group, const std::string& user) {
    return std::find(group.members.begin(), group.members.end(), user) != group.members.end();
}
