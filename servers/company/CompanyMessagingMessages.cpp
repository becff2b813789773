// The company messaging server's message road: one-to-one and group messages, read receipts,
// recalls, favourites and the offline fetch.
#include <algorithm>

#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "servers/company/CompanyMessagingServer.h"

namespace {

// "u1;u2@server" → u1, u2 (lower-cased); the server id after the last "@" is not needed here.
std::vector<std::string> receiversOf(const std::string& recvID) {
    // Cutting at the last "@" keeps an id that itself holds an "@" whole when a server id follows:
    // "a@b;c@srv" leaves "a@b;c". Without any "@" the whole text is taken as ids.
    const std::size_t at = recvID.rfind('@');
    const std::string ids = at == std::string::npos ? recvID : recvID.substr(0, at);
    std::vector<std::string> receivers;
    // Empty pieces are dropped, while order and repeats are kept. For "u1;;U2" the pieces run 0 to
    // 2, 3 to 3 and 4 to 6, which gives u1 and u2. After the last piece start becomes size() + 1
    // and the loop ends; an empty text gives an empty list.
    for (std::size_t start = 0; start <= ids.size();) {
        // find returns npos once no ";" is left, and min turns that into the end of the text.
        const std::size_t end = std::min(ids.find(';', start), ids.size());
        if (end > start) receivers.push_back(oskit::TextCase::lowercase(ids.substr(start, end - start)));
        start = end + 1;
    }
    return receivers;
}

const std::string kAnnouncementType = "3";

// The match is exact, letter case included, so both sides must hold ids in the same form;
// receiversOf lower-cases what it reads for that reason.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Runs with mutex_ held and a signed-in user, as handle arranges. The result tells whether the
// code belongs to this group of commands, not whether the command succeeded: a refused message
// still returns true. Returning false after an answer was queued would let handle try the other
// dispatchers and queue a second one.
bool CompanyMessagingServer::dispatchMessages(int connection, const std::string& user, const MessagingFrame& request) {
    const int16_t code = request.cmdCode;
    if (code == XJCmdCode::CMD_MSG()) {
        sendMessage(connection, user, request);
    } else if (code == XJCmdCode::CMD_RCM()) {
        fetchMessage(connection, user, request);
    } else if (code == XJCmdCode::CMD_GMSG()) {
        sendGroupMessage(connection, user, request);
    } else if (code == XJCmdCode::CMD_GRM()) {
        fetchGroupMessage(connection, user, request);
    } else if (code == XJCmdCode::CMD_SMR()) {
        readReceipt(connection, user, request);
    } else if (code == XJCmdCode::CMD_GSR()) {
        groupReadReceipt(connection, user, request);
    } else if (code == XJCmdCode::CMD_UDM()) {
        recall(connection, user, request);
    } else if (code == XJCmdCode::CMD_CMSG()) {
        saveFavourite(connection, user, request);
    } else if (code == XJCmdCode::CMD_GCMSG()) {
        listFavourites(connection, user, request);
    } else if (code == XJCmdCode::CMD_RCMSG()) {
        removeFavourite(connection, user, request);
    } else if (code == XJCmdCode::CMD_OLF()) {
        offlineFetch(connection, user, request);
    } else {
        return false;
    }
    return true;
}

// Files the message under an id not yet in use and returns that id. Callers must go on with the
// returned id, since it can differ from the one they passed in.
std::string CompanyMessagingServer::store(Message message) {
    // With lastPosted_ at 4, a reused "m7" is filed as "s5-m7" and a missing id as "s5-". An
    // existing entry is thus not overwritten by a client that repeats an id.
    if (message.id.empty() || messages_.count(message.id)) {
        // A client's id is its own choice: a missing or reused one gets a fresh id here.
        message.id = "s" + std::to_string(++lastPosted_) + "-" + message.id;
    }
    // Copied before the move below, which leaves message.id unusable for the return.
    const std::string id = message.id;
    messages_[id] = std::move(message);
    return id;
}

// Makes sending repeatable: a client that missed the answer can send the same MsgID again and gets
// the first id and date back, with no second message stored or delivered. Returns false when this
// is no repeat, and the caller then goes on to send.
bool CompanyMessagingServer::answerResend(int connection, const std::string& user, const MessagingFrame& request,
                                          const std::string& groupId) {
    const auto found = messages_.find(prop(request, "MsgID"));
    // Sender and group must both match. Another user's message under the same id is no repeat, so
    // the new one goes on to store, which renames it. One-to-one messages carry an empty groupId,
    // so their caller passes "".
    if (found == messages_.end() || found->second.sender != user || found->second.groupId != groupId) return false;
    reply(connection, request, {found->first, found->second.date});
    return true;
}

void CompanyMessagingServer::sendMessage(int connection, const std::string& user, const MessagingFrame& request) {
    // Announcements come from the company's applications alone, never from a user's account.
    if (prop(request, "MsgType") == kAnnouncementType) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    // Comes before the receivers are looked at, so a repeat is answered from the stored message
    // alone.
    if (answerResend(connection, user, request, "")) return;
    Message message;
    message.id = prop(request, "MsgID");
    message.sender = user;
    message.date = messageDate();
    message.receivers = receiversOf(param(request, 0));
    message.receiverNames = param(request, 1);
    message.props = request.props;
    message.content = request.content;
    // Receivers are checked in full before anything is stored. With "u1;zz" and no user zz, the
    // request is refused and u1 gets nothing either.
    for (const auto& receiver : message.receivers) {
        if (company_.userById(receiver) == nullptr) {
            refuse(connection, request, ERR_NOT_FOUND);
            return;
        }
    }
    // An empty list passes through the loop above without a refusal, so it needs its own check.
    // The text ";@srv" ends up here.
    if (message.receivers.empty()) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    const std::string id = store(message);
    // Looked up by the id store returned, since the requested one may have been replaced. Nothing
    // in the delivery loop adds to or removes from messages_, so the reference holds until the
    // end.
    const Message& stored = messages_[id];
    // Queued ahead of the notices, so the sender's answer leaves first even when the sender is
    // also a receiver.
    reply(connection, request, {id, stored.date});
    for (const auto& receiver : stored.receivers) deliverMessage(stored, receiver);
}

// Sends a message on behalf of the server's own process instead of a connection. It therefore does
// what handle does for a request: takes mutex_ itself and flushes afterwards. A caller must not
// already hold mutex_.
std::string CompanyMessagingServer::postMessage(const std::string& from, const std::string& to, const std::string& text) {
    std::string id;
    {
        std::lock_guard lock(mutex_);
        Message message;
        // Shares its counter with the ids store makes up; the "p" and "s" prefixes keep the two
        // kinds apart.
        message.id = "p" + std::to_string(++lastPosted_);
        message.sender = oskit::TextCase::lowercase(from);
        message.date = messageDate();
        message.receivers = {oskit::TextCase::lowercase(to)};
        message.receiverNames = nameOf(message.receivers.front());
        // The keys must be lower-case, because valueOf lower-cases the key it looks for and would
        // miss "Subject" stored with a capital.
        message.props = {{"subject", text}, {"msgflag", "0"}, {"msgtype", "0"}, {"content-type", "Text/Text"}};
        message.content = text;
        id = store(std::move(message));
        deliverMessage(messages_[id], messages_[id].receivers.front());
    }
    // Outside the locked block because flush locks mutex_ itself.
    flush();
    return id;
}

// Tells one receiver that a message exists. The notice carries the subject, flags and id but not
// the content, which the client asks for by id through fetchMessage.
void CompanyMessagingServer::deliverMessage(const Message& message, const std::string& receiver) {
    // Each receiver gets an ack id of its own. A non-empty ack makes deliver keep the notice in
    // the outbox until acknowledge names that id, even when the receiver is online.
    Delivery delivery{nextAck(), message.id, {}};
    delivery.notice = notice(XJCmdCode::CMD_NTE_MSG(),
                             {message.id, message.sender, company_.serverId, nameOf(message.sender), message.date},
                             {{"Subject", valueOf(message.props, "Subject")},
                              {"MsgFlag", valueOf(message.props, "MsgFlag")},
                              {"MsgType", valueOf(message.props, "MsgType")},
                              {"SourceMsgID", valueOf(message.props, "SourceMsgID")},
                              {"DataPath", message.id},
                              {"Ack", delivery.ack},
                              {"AckParam", receiver}});
    deliver(receiver, std::move(delivery));
}

void CompanyMessagingServer::fetchMessage(int connection, const std::string& user, const MessagingFrame& request) {
    const auto found = messages_.find(param(request, 0));
    // Group messages are left to fetchGroupMessage. An unknown id, a group message and a message
    // the user neither sent nor received get the same answer, so the reply does not tell them
    // apart.
    if (found == messages_.end() || !found->second.groupId.empty() ||
        (found->second.sender != user && !contains(found->second.receivers, user))) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    const Message& message = found->second;
    // Builds "id;name" pairs joined by "|", such as "u1;Ann|u2;Bob". The bar is added only when
    // the text already holds a pair, so none leads or trails.
    std::string receiveUsers;
    for (const auto& receiver : message.receivers) {
        receiveUsers += (receiveUsers.empty() ? "" : "|") + receiver + ";" + nameOf(receiver);
    }
    reply(connection, request, {message.id, message.sender, company_.serverId, nameOf(message.sender)},
          {{"Content-Type", valueOf(message.props, "Content-Type")},
           {"SendDate", message.date},
           {"Subject", valueOf(message.props, "Subject")},
           {"MsgType", valueOf(message.props, "MsgType")},
           {"MsgFlag", valueOf(message.props, "MsgFlag")},
           {"Receive-Users", receiveUsers},
           {"DataPath", message.id},
           {"Attachments", valueOf(message.props, "Attachments")}},
          message.content);
}

// Accepts a message from a current member, stores it once and notifies the other members one by
// one.
void CompanyMessagingServer::sendGroupMessage(int connection, const std::string& user, const MessagingFrame& request) {
    const auto* group = groupById(param(request, 0));
    if (group == nullptr || std::find(group->members.begin(), group->members.end(), user) == group->members.end()) {
        // An unknown group and a known group the user is not in get different codes.
        refuse(connection, request, group == nullptr ? ERR_NOT_FOUND : ERR_REFUSED);
        return;
    }
    if (answerResend(connection, user, request, group->id)) return;
    Message message;
    message.id = prop(request, "MsgID");
    message.sender = user;
    message.date = messageDate();
    message.groupId = group->id;
    // A copy of the member list as it stands now. fetchGroupMessage, groupReadReceipt and recall
    // go by this copy, so a person who joins later cannot fetch the message, while one who leaves
    // still can.
    message.receivers = group->members;
    message.props = request.props;
    message.content = request.content;
    const std::string id = store(std::move(message));
    const Message& stored = messages_[id];
    reply(connection, request, {id, stored.date});
    for (const auto& member : group->members) {
        // The sender is among the receivers, and so may fetch the message, but gets no notice: a
        // group of four yields three.
        if (member != user) deliverGroupMessage(stored, member);
    }
}

void CompanyMessagingServer::deliverGroupMessage(const Message& message, const std::string& receiver) {
    // Looked up afresh for the name; should the group be gone, the notice goes out with an empty
    // name.
    const auto* group = groupById(message.groupId);
    Delivery delivery{nextAck(), message.id, {}};
    delivery.notice = notice(XJCmdCode::CMD_NTE_GMSG(),
                             {message.groupId, group ? group->name : std::string(), message.id, message.sender,
                              company_.serverId, nameOf(message.sender), message.date},
                             {{"Subject", valueOf(message.props, "Subject")},
                              {"DataPath", message.id},
                              {"Ack", delivery.ack},
                              {"AckParam", receiver}});
    deliver(receiver, std::move(delivery));
}

void CompanyMessagingServer::fetchGroupMessage(int connection, const std::string& user, const MessagingFrame& request) {
    // The message id is the second parameter here, whereas fetchMessage takes it from the first.
    const auto found = messages_.find(param(request, 1));
    if (found == messages_.end() || found->second.groupId.empty() || !contains(found->second.receivers, user)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    const Message& message = found->second;
    reply(connection, request, {message.groupId, message.id},
          {{"ExtData", valueOf(message.props, "ExtData")},
           {"content-type", valueOf(message.props, "Content-Type")},
           {"senderid", message.sender},
           {"senddate", message.date},
           {"sendername", nameOf(message.sender)},
           {"subject", valueOf(message.props, "Subject")},
           {"senderssid", company_.serverId},
           {"msgflag", valueOf(message.props, "MsgFlag")},
           {"MsgType", "11"}},
          message.content);
}

// Answers the reader, then tells the sender and the reader's other devices. Nothing is marked on
// the message itself, so a second receipt for it notifies the sender again with a new time.
void CompanyMessagingServer::readReceipt(int connection, const std::string& user, const MessagingFrame& request) {
    const auto found = messages_.find(param(request, 0));
    if (found == messages_.end() || !contains(found->second.receivers, user)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // Taken once, so that the answer and both notices show the same opening time.
    const std::string openDate = now();
    reply(connection, request, {found->second.id, "OK"}, {{"LastModify", openDate}});
    const Message& message = found->second;
    // Needed in two places: in the Delivery, for the outbox to match on, and in the notice, for
    // the client to send back.
    const std::string ack = nextAck();
    deliver(message.sender, {ack, message.id,
                             notice(XJCmdCode::CMD_NTE_OPM(), {message.id, user, company_.serverId, nameOf(user)},
                                    {{"subject", valueOf(message.props, "Subject")}, {"openDate", openDate}, {"ack", ack}})});
    // The reader's other devices learn that it was opened.
    sendToUser(user, notice(XJCmdCode::CMD_NTE_PLATFORM_OPM(), {message.id, "4"},
                            {{"subject", valueOf(message.props, "Subject")}, {"opendate", openDate}, {"ack", nextAck()}}),
               connection);
}

// Only confirms to the reader; unlike readReceipt it sends the sender nothing.
void CompanyMessagingServer::groupReadReceipt(int connection, const std::string& user, const MessagingFrame& request) {
    const auto found = messages_.find(param(request, 1));
    if (found == messages_.end() || found->second.groupId.empty() || !contains(found->second.receivers, user)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    reply(connection, request, {found->second.groupId, found->second.id, "OK"}, {{"LastModify", now()}});
}

// Withdraws a message from its receivers, tells the sender's other devices and then forgets it, so
// that later fetches answer ERR_NOT_FOUND.
void CompanyMessagingServer::recall(int connection, const std::string& user, const MessagingFrame& request) {
    const auto found = messages_.find(prop(request, "msgID"));
    if (found == messages_.end()) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    if (found->second.sender != user) {
        // Only its sender recalls a message.
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    // A copy, so the id and receivers used below do not depend on the entry that the last line
    // removes.
    const Message message = found->second;
    const std::string operDate = now();
    reply(connection, request, {"0", operDate});
    const MessagingFrame recalled =
        notice(XJCmdCode::CMD_NTE_UDM(), {company_.serverId, user, operDate},
               {{"msgID", message.id}, {"groupID", message.groupId}, {"fguid", prop(request, "fguid")}, {"platform", "4"}});
    for (const auto& receiver : message.receivers) {
        if (receiver == user) continue;
        auto& outbox = outboxes_[receiver];
        // The size before and after shows whether a notice for this message was still waiting. If
        // 3 entries become 2, the receiver had not acknowledged it and hears nothing more; if 3
        // stay 3, the recall notice is sent.
        const auto before = outbox.size();
        outbox.erase(std::remove_if(outbox.begin(), outbox.end(),
                                    [&](const Delivery& delivery) { return delivery.messageId == message.id; }),
                     outbox.end());
        // A receiver who never fetched it just never sees it; the others are told.
        if (outbox.size() == before) deliver(receiver, {"", message.id, recalled});
    }
    sendToUser(user, recalled, connection);
    messages_.erase(message.id);
}

void CompanyMessagingServer::saveFavourite(int connection, const std::string& user, const MessagingFrame& request) {
    // The values are matched to the struct's fields by position, so their order must follow its
    // declaration. The content is stored with the favourite, which therefore outlives a recall of
    // the message it came from.
    CompanyDocuments::Favourite favourite{"c" + std::to_string(++lastFavourite_),
                                          oskit::TextCase::lowercase(param(request, 0)),
                                          param(request, 1),
                                          prop(request, "content-type"),
                                          // Favourites are ordered by this time, in microseconds
                                          // as message times are.
                                          messageDate(),
                                          param(request, 2),
                                          request.content};
    favourites_[user].push_back(favourite);
    reply(connection, request, {favourite.id, favourite.createDate});
    // Sent to the sessions open now and not kept in the outbox; a device that is offline learns of
    // it through listFavourites.
    sendToUser(user,
               notice(XJCmdCode::CMD_NTE_PLATFORM_SCMSG(),
                      {favourite.id, favourite.senderId, favourite.senderName, favourite.source, favourite.createDate},
                      {{"content-type", favourite.contentType}}, favourite.content),
               connection);
}

void CompanyMessagingServer::listFavourites(int connection, const std::string& user, const MessagingFrame& request) {
    // Indexing creates an empty list for a user without favourites, so that case needs no separate
    // answer.
    reply(connection, request, {}, {}, CompanyDocuments::favourites(favourites_[user]));
}

void CompanyMessagingServer::removeFavourite(int connection, const std::string& user, const MessagingFrame& request) {
    auto& list = favourites_[user];
    const std::string id = param(request, 0);
    // The search covers this user's own list, so the id of another user's favourite counts as not
    // found.
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& favourite) { return favourite.id == id; });
    if (found == list.end()) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    list.erase(found);
    const std::string operDate = now();
    // Queued after the entry is gone, so a listing asked for later no longer shows it.
    reply(connection, request, {"0"});
    sendToUser(user, notice(XJCmdCode::CMD_NTE_PLATFORM_RCMSG(), {id, operDate}), connection);
}
