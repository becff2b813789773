// The company messaging server's call road: one-to-one call requests and answers, meeting
// invitations and free-form audio/video commands, relayed to the users they name.
#include <algorithm>

#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "servers/company/CompanyMessagingServer.h"

namespace {

// "u1;u2" (each perhaps "id@server") → u1, u2, lower-cased.
std::vector<std::string> callReceiversOf(const std::string& ids) {
    // Order and repeats are kept, empty pieces dropped: "U1@s;;u2" gives u1 and u2.
    std::vector<std::string> receivers;
    // The start may equal the size, for an empty text or after a closing ";". That last piece is
    // empty and dropped, and the next start, size + 1, ends the loop.
    for (std::size_t start = 0; start <= ids.size();) {
        // When no ";" is left, find gives npos, and the minimum cuts it to the text's end; without
        // that, end + 1 would wrap to 0 and the loop would start over.
        const std::size_t end = std::min(ids.find(';', start), ids.size());
        std::string id = ids.substr(start, end - start);
        id = id.substr(0, id.find('@'));
        if (!id.empty()) receivers.push_back(oskit::TextCase::lowercase(id));
        start = end + 1;
    }
    return receivers;
}

}  // namespace

// The result tells whether the code was one of the four call commands, not whether the call went
// through: a refused request also gives true, since it has had its answer. On false nothing has
// been sent.
bool CompanyMessagingServer::dispatchCalls(int connection, const std::string& user, const MessagingFrame& request) {
    const int16_t code = request.cmdCode;
    if (code == XJCmdCode::CMD_AV_SREQ()) {
        relayCallRequest(connection, user, request);
    } else if (code == XJCmdCode::CMD_AV_SRET()) {
        relayCallAnswer(connection, user, request);
    } else if (code == XJCmdCode::CMD_AV_MEETING()) {
        relayMeetingInvitation(connection, user, request);
    } else if (code == XJCmdCode::CMD_AV()) {
        relayAVCommand(connection, user, request);
    } else {
        return false;
    }
    return true;
}

// The seven leading fields that the request, answer and meeting notices share, in fixed order. The
// first two are the request's own, passed on unchanged; relayCallAnswer adds an eighth behind
// them.
std::vector<std::string> CompanyMessagingServer::callNoticeHead(const MessagingFrame& request, const std::string& sender,
                                                                const std::string& operDate) const {
    const auto found = std::find_if(sessions_.begin(), sessions_.end(),
                                    [&](const auto& entry) { return entry.second.user == sender; });
    // A sender with no session in the table is given platform 0.
    const int platform = found == sessions_.end() ? 0 : found->second.platform;
    return {param(request, 0), param(request, 1), company_.serverId, sender, nameOf(sender), std::to_string(platform),
            operDate};
}

// The receiver is checked before anything is sent, so the caller gets either a refusal or a reply,
// and a notice goes out only after the reply.
void CompanyMessagingServer::relayCallRequest(int connection, const std::string& user, const MessagingFrame& request) {
    const std::string receiver = oskit::TextCase::lowercase(param(request, 3));
    if (receiver.empty() || !company_.userById(receiver)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // Taken once, so that the caller's reply and the receiver's notice bear the same date.
    const std::string operDate = messageDate();
    reply(connection, request, {param(request, 0), param(request, 1), operDate});
    const std::string ack = nextAck();
    // The same ack goes into the delivery and into the notice's properties; the two must match.
    deliver(receiver, {ack, "",
                       notice(XJCmdCode::CMD_NTE_AV_SREQ(), callNoticeHead(request, user, operDate),
                              {{"subject", prop(request, "subject")}, {"ack", ack}}, request.content)});
}

// The mirror of relayCallRequest: here parameter 3 names the caller, and the user is the one who
// answers. Two notices result, one to the caller and one to the answering user's other devices.
void CompanyMessagingServer::relayCallAnswer(int connection, const std::string& user, const MessagingFrame& request) {
    const std::string caller = oskit::TextCase::lowercase(param(request, 3));
    if (caller.empty() || !company_.userById(caller)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    const std::string operDate = messageDate();
    reply(connection, request, {param(request, 0), param(request, 1), operDate});
    std::vector<std::string> head = callNoticeHead(request, user, operDate);
    head.push_back(param(request, 5));
    // Shared by both notices, each of which works on a copy, because each needs an ack of its own.
    const std::map<std::string, std::string> props{{"subject", prop(request, "subject")},
                                                   {"reason", prop(request, "reason")}};
    const std::string ack = nextAck();
    auto answered = props;
    answered["ack"] = ack;
    deliver(caller, {ack, "", notice(XJCmdCode::CMD_NTE_AV_SRET(), head, answered, request.content)});
    // The callee's other devices learn that this one answered, and stop ringing.
    auto elsewhere = props;
    elsewhere["ack"] = nextAck();
    // The answering connection is passed last to be left out, as it has its reply already.
    sendToUser(user,
               notice(XJCmdCode::CMD_NTE_AV_PLATFORM_RET(),
                      {param(request, 0), param(request, 1), param(request, 4), operDate, param(request, 5)}, elsewhere,
                      request.content),
               connection);
}

// Unlike a one-to-one call, an invitation is not refused for an unknown name: the reply goes out
// first, even for an empty list, and the names are sorted out afterwards.
void CompanyMessagingServer::relayMeetingInvitation(int connection, const std::string& user,
                                                    const MessagingFrame& request) {
    const std::vector<std::string> invitees = callReceiversOf(param(request, 3));
    const std::string operDate = messageDate();
    reply(connection, request, {param(request, 0), param(request, 1), operDate});
    const std::vector<std::string> head = callNoticeHead(request, user, operDate);
    for (const std::string& invitee : invitees) {
        // Only the company's own users are reached; the inviter's own id in the list is skipped.
        if (invitee == user || !company_.userById(invitee)) continue;
        const std::string ack = nextAck();
        // The head is the same for all, the ack new for each. "receive-users" is the list as the
        // inviter wrote it, skipped names included, so every invitee sees the whole of it.
        deliver(invitee, {ack, "",
                          notice(XJCmdCode::CMD_NTE_AV_MEETING(), head,
                                 {{"subject", prop(request, "subject")},
                                  {"extData", prop(request, "extData")},
                                  {"receive-users", param(request, 3)},
                                  {"ack", ack}},
                                 request.content)});
    }
}

// The receiver comes from the "user" property, not from a parameter. In the notice the same
// property names the sender instead, so the two must not be mixed up.
void CompanyMessagingServer::relayAVCommand(int connection, const std::string& user, const MessagingFrame& request) {
    const std::string receiver = oskit::TextCase::lowercase(prop(request, "user"));
    if (receiver.empty() || !company_.userById(receiver)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    reply(connection, request, {});
    // This notice carries no ack, neither in the delivery nor in its properties, and no head: the
    // properties and content say everything.
    deliver(receiver, {"", "",
                       notice(XJCmdCode::CMD_NTE_AV(), {},
                              {{"user", user}, {"ssid", company_.serverId}, {"platform", prop(request, "platform")}},
                              request.content)});
}
