// The company messaging server's mute flags: each user's own flag per group ("data" entries
// "groupId;flag" joined by "|"), kept for the server's life and given back for the groups asked.
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "servers/company/CompanyMessagingServer.h"

bool CompanyMessagingServer::dispatchGroupFlags(int connection, const std::string& user, const MessagingFrame& request) {
    const int16_t code = request.cmdCode;
    if (code == XJCmdCode::CMD_GSMF()) {
        setGroupHideFlags(connection, user, request);
    } else if (code == XJCmdCode::CMD_GGMF()) {
        groupHideFlags(connection, user, request);
    } else {
        return false;
    }
    return true;
}

void CompanyMessagingServer::setGroupHideFlags(int connection, const std::string& user, const MessagingFrame& request) {
    std::map<std::string, std::string> changes;
    for (const auto& entry : oskit::TextPieces::split(prop(request, "data"), "|")) {
        const auto parts = oskit::TextPieces::split(entry, ";");
        const Group* group = parts.size() == 2 ? groupById(parts[0]) : nullptr;
        // Only a member sets a flag, and only to 0 or 1.
        if (group == nullptr || !hasMember(*group, user) || (parts[1] != "0" && parts[1] != "1")) {
            refuse(connection, request, group == nullptr ? ERR_NOT_FOUND : ERR_REFUSED);
            return;
        }
        changes[group->id] = parts[1];
    }
    for (auto& [group, flag] : changes) groupHideFlags_[user][group] = flag;
    reply(connection, request, {});
}

void CompanyMessagingServer::groupHideFlags(int connection, const std::string& user, const MessagingFrame& request) {
    std::vector<std::string> entries;
    const auto& flags = groupHideFlags_[user];
    for (const auto& id : oskit::TextPieces::split(prop(request, "data"), "|")) {
        const auto found = flags.find(oskit::TextCase::lowercase(id));
        entries.push_back(id + ";" + (found == flags.end() ? "0" : found->second));
    }
    reply(connection, request, {}, {{"data", oskit::TextPieces::join(entries, "|")}});
}
