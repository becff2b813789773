// The company messaging server's directory road: organisation, members, groups and
// applications, all from the company's directory.
#include <algorithm>

#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "servers/company/CompanyMessagingServer.h"

namespace {

// Clients sync the organisation whole at every sign-in: one sync id serves every request.
const char* const SYNC_ID = "1";

}  // namespace

// Handlers that depend on who asks are given the user; the others answer every signed-in user
// alike. False means the code belongs to none of them and nothing was sent, so the request is
// still open.
bool CompanyMessagingServer::dispatchDirectory(int connection, const std::string& user, const MessagingFrame& request) {
    const int16_t code = request.cmdCode;
    if (code == XJCmdCode::CMD_GOUI()) {
        organisationUsers(connection, request);
    } else if (code == XJCmdCode::CMD_GAO()) {
        organisationTree(connection, request);
    } else if (code == XJCmdCode::CMD_GLT()) {
        groupList(connection, user, request);
    } else if (code == XJCmdCode::CMD_GLU()) {
        groupMembers(connection, user, request);
    } else if (code == XJCmdCode::CMD_GAL()) {
        applicationList(connection, request);
    } else if (code == XJCmdCode::CMD_GUI()) {
        userDetails(connection, request);
    } else if (code == XJCmdCode::CMD_SUI()) {
        changeUserDetails(connection, user, request);
    } else if (code == XJCmdCode::CMD_SSB()) {
        subscribePresence(connection, user, request);
    } else {
        return false;
    }
    return true;
}

void CompanyMessagingServer::organisationUsers(int connection, const MessagingFrame& request) {
    // The reply is not read: the users come in the member notice behind it.
    const std::string orgType = param(request, 0);
    // The organisation type asked for is echoed in the reply and again in the notice.
    reply(connection, request, {orgType, "1", SYNC_ID});
    // Queued after the reply, which must come first. The list is taken from users_ and holds all
    // users at once, with no paging.
    queue(connection, notice(XJCmdCode::CMD_NTE_GOUI(), {orgType, "1", SYNC_ID}, {}, CompanyDocuments::members(users_)));
}

void CompanyMessagingServer::organisationTree(int connection, const MessagingFrame& request) {
    // Likewise: the whole organisation follows in the organisation notice.
    reply(connection, request, {"1", SYNC_ID});
    // The tree is built anew for each request, so its cost grows with the size of the
    // organisation.
    queue(connection, notice(XJCmdCode::CMD_NTE_GAO(), {"1", SYNC_ID}, {}, documents_.organisation()));
}

void CompanyMessagingServer::groupList(int connection, const std::string& user, const MessagingFrame& request) {
    // Only the groups that have the user as a member are listed; with none, the reply still
    // carries an empty list.
    reply(connection, request, {}, {}, documents_.groupsOf(user, groups_));
}

void CompanyMessagingServer::groupMembers(int connection, const std::string& user, const MessagingFrame& request) {
    const auto* group = groupById(param(request, 0));
    // The null test must stay first, as it keeps the member search from following a null pointer.
    if (group == nullptr || std::find(group->members.begin(), group->members.end(), user) == group->members.end()) {
        // An unknown group and one the user is not in are told apart by the error code.
        refuse(connection, request, group == nullptr ? ERR_NOT_FOUND : ERR_REFUSED);
        return;
    }
    reply(connection, request, {group->id}, {}, documents_.membersOf(*group));
}

void CompanyMessagingServer::userDetails(int connection, const MessagingFrame& request) {
    // Any user's details may be asked for, not just one's own; an unknown id is refused.
    const auto* found = userById(param(request, 0));
    if (found == nullptr) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // The id comes from the record found, while parameters 1 and 2 go back just as they came.
    reply(connection, request, {found->id, param(request, 1), param(request, 2), SYNC_ID}, {},
          CompanyDocuments::userDetails(*found));
}

void CompanyMessagingServer::applicationList(int connection, const MessagingFrame& request) {
    // Answered even though there is nothing to list, so that the client gets a well-formed
    // document.
    reply(connection, request, {}, {}, CompanyDocuments::applications());
}
