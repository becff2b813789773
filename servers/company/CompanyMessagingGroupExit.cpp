// The company messaging server's road out of groups: a member quits a group or discussion, the
// owner of a group dismisses it. Rights come from the server's own record of the group; the
// members who stay are told, and so are the leaver's other sessions.
#include <algorithm>

#include "IMSDK/utilites/XJCmdCode.h"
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
    Group* group = groupById(param(request, 0));
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // The owner of a group hands it over or dismisses it; a discussion's starter may leave it.
    if (!hasMember(*group, user) || (group->owner == user && group->type != DISCUSSION_TYPE)) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    std::erase(group->members, user);
    std::erase(group->admins, user);
    group->nicknames.erase(user);
    reply(connection, request, {group->id, group->name});
    // "NRA" tells the leaver's other devices to drop the group; "ERA" tells those who stay.
    sendToUser(user, notice(XJCmdCode::CMD_NTE_GROUP(), {XJCmdCode::NTE_GROUP_NRA(), group->id, group->name, now()}),
               connection);
    tellGroup(group->members, XJCmdCode::NTE_GROUP_ERA(), *group, {now()},
              {{"ssids", company_.serverId}, {"ssid1_userinfos", user + ";" + nameOf(user)}});
    if (group->members.empty()) removeGroup(group->id);
}

void CompanyMessagingServer::dismissGroup(int connection, const std::string& user, const MessagingFrame& request) {
    const Group* group = groupById(param(request, 0));
    if (group == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // Only the owner dismisses, and only a group: a discussion ends when its last member leaves.
    if (group->owner != user || group->type == DISCUSSION_TYPE) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    reply(connection, request, {group->id});
    sendToUser(user, notice(XJCmdCode::CMD_NTE_GROUP(), {XJCmdCode::NTE_GROUP_EGF(), group->id, group->name, now()}),
               connection);
    std::vector<std::string> others = group->members;
    std::erase(others, user);
    tellGroup(others, XJCmdCode::NTE_GROUP_EGF(), *group, {now()});
    removeGroup(group->id);
}

void CompanyMessagingServer::removeGroup(std::string groupId) {
    std::erase_if(groups_, [&](const Group& group) { return group.id == groupId; });
}

bool CompanyMessagingServer::hasMember(const Group& group, const std::string& user) {
    return std::find(group.members.begin(), group.members.end(), user) != group.members.end();
}
