// The company messaging server's presence road: a user subscribes to others' presence, hears at
// once who of them is signed in, and later each of their sign-ins and sign-outs.
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "servers/company/CompanyMessagingServer.h"

namespace {

const char* const ONLINE = "1";

}  // namespace

void CompanyMessagingServer::subscribePresence(int connection, const std::string& user, const MessagingFrame& request) {
    reply(connection, request, {});
    for (const auto& piece : oskit::TextPieces::split(request.content, ";")) {
        const std::string watched = oskit::TextCase::lowercase(piece);
        if (watched.empty() || company_.userById(watched) == nullptr) continue;
        subscribers_[watched].insert(user);
        for (const auto& [other, session] : sessions_) {
            if (session.user == watched) queue(connection, presenceNotice(watched, session.platform, ONLINE));
        }
    }
}

void CompanyMessagingServer::announcePresence(const std::string& user, int platform, const std::string& status) {
    const auto found = subscribers_.find(user);
    if (found == subscribers_.end()) return;
    const MessagingFrame frame = presenceNotice(user, platform, status);
    for (const auto& subscriber : found->second) sendToUser(subscriber, frame);
}

CompanyMessagingServer::MessagingFrame CompanyMessagingServer::presenceNotice(const std::string& user, int platform,
                                                                              const std::string& status) const {
    // status, user id, server id, user name, platform
    return notice(XJCmdCode::CMD_NTE_NUSS(), {status, user, company_.serverId, nameOf(user), std::to_string(platform)});
}
