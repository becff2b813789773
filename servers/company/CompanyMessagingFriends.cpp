// The company messaging server's friend road: the friend list, friend groups, placing friends
// in them, and invitations, which reach the invited user (and the answer the inviter) as
// friend notices that wait in the outbox until acknowledged.
#include <algorithm>

#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "servers/company/CompanyMessagingServer.h"

namespace {

// The friend book never syncs in parts: one sync id serves every list.
const char* const FRIEND_BOOK_SYNC_ID = "1";
// The replyStatus that means yes. answerInvitation takes any other value as a no and passes it on
// as "1", so "7" from a client reaches the inviter as "1".
const char* const ANSWER_AGREED = "0";
// The company's feature bit: friends are made by verified invitation only.
constexpr int64_t FRIENDS_BY_INVITATION = 0x400;

using FriendBook = CompanyDirectory::FriendBook;

// An empty id names the default group, which needs no entry in book.groups, so it passes without a
// search. A caller that needs a listed group has to rule out the empty id itself, as
// deleteFriendGroup does.
bool hasGroup(const FriendBook& book, const std::string& groupId) {
    return groupId.empty() ||
           std::any_of(book.groups.begin(), book.groups.end(), [&](const auto& group) { return group.id == groupId; });
}

// Matches user and group together: an empty groupId finds a friend in the default group, not one
// in just any group.
bool isFriendIn(const FriendBook& book, const std::string& userId, const std::string& groupId) {
    return std::any_of(book.friends.begin(), book.friends.end(),
                       [&](const auto& buddy) { return buddy.id == userId && buddy.group == groupId; });
}

void dropFriend(FriendBook& book, const std::string& userId) {
    std::erase_if(book.friends, [&](const auto& buddy) { return buddy.id == userId; });
}

// A friend stands in one group of a book.
void placeFriend(FriendBook& book, const std::string& userId, const std::string& groupId) {
    // Removing the old entry first keeps one entry per friend: u1 moved from fg1 to fg2 ends as
    // the single pair u1, fg2, now last in the list. For a new friend the removal does nothing.
    dropFriend(book, userId);
    book.friends.push_back({userId, groupId});
}

// Lower-cases before splitting because ids are compared exactly, and skips empty pieces: "U1;;U2"
// gives u1 and u2. Repeats stay in the result; placing or dropping the same friend twice ends the
// same as doing it once.
std::vector<std::string> userIdsOf(const std::string& joined) {
    std::vector<std::string> ids;
    for (const auto& id : oskit::TextPieces::split(oskit::TextCase::lowercase(joined), ";")) {
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

}  // namespace

// Tells whether the command belongs to the friend road, not whether it succeeded: a request that
// its handler refuses still returns true.
bool CompanyMessagingServer::dispatchFriends(int connection, const std::string& user, const MessagingFrame& request) {
    using Handler = void (CompanyMessagingServer::*)(int, const std::string&, const MessagingFrame&);
    static const std::map<int16_t, Handler> handlers = {
        {XJCmdCode::CMD_GUL(), &CompanyMessagingServer::friendList},
        {XJCmdCode::CMD_AUR(), &CompanyMessagingServer::addFriends},
        {XJCmdCode::CMD_RMU(), &CompanyMessagingServer::removeFriends},
        {XJCmdCode::CMD_CGR(), &CompanyMessagingServer::createFriendGroup},
        {XJCmdCode::CMD_RNG(), &CompanyMessagingServer::renameFriendGroup},
        {XJCmdCode::CMD_DLG(), &CompanyMessagingServer::deleteFriendGroup},
        {XJCmdCode::CMD_MVU(), &CompanyMessagingServer::moveFriends},
        {XJCmdCode::CMD_FIU(), &CompanyMessagingServer::inviteFriend},
        {XJCmdCode::CMD_FAIU(), &CompanyMessagingServer::answerInvitation},
        {XJCmdCode::CMD_FRMU(), &CompanyMessagingServer::removeInvitedFriend},
    };
    const auto found = handlers.find(request.cmdCode);
    if (found == handlers.end()) return false;
    (this->*found->second)(connection, user, request);
    return true;
}

CompanyDirectory::FriendBook& CompanyMessagingServer::friendBook(const std::string& user) {
    auto found = friendBooks_.find(user);
    // The first request for a user copies the scripted book, or starts an empty one. Later changes
    // go to this copy and leave the company's script as it was, so they last no longer than
    // friendBooks_.
    if (found == friendBooks_.end()) {
        const auto* scripted = company_.friendBookOf(user);
        FriendBook book = scripted ? *scripted : FriendBook{user, {}, {}};
        found = friendBooks_.emplace(user, std::move(book)).first;
    }
    return found->second;
}

void CompanyMessagingServer::deliverFriendNotice(const std::string& user, MessagingFrame frame) {
    // The same ack goes into the frame and the outbox entry, so that the client's acknowledgement
    // can be matched to the waiting notice. It has to be set before the frame is moved away.
    const std::string ack = nextAck();
    frame.props["ack"] = ack;
    deliver(user, {ack, {}, std::move(frame)});
}

void CompanyMessagingServer::friendList(int connection, const std::string& user, const MessagingFrame& request) {
    reply(connection, request, {"1", FRIEND_BOOK_SYNC_ID}, {}, CompanyDocuments::friendBook(friendBook(user)));
}

void CompanyMessagingServer::addFriends(int connection, const std::string& user, const MessagingFrame& request) {
    auto& book = friendBook(user);
    const std::string groupId = oskit::TextCase::lowercase(prop(request, "groupID"));
    const auto ids = userIdsOf(param(request, 0));
    // all_of is true for an empty list, hence the separate check. One unknown id, or the user's
    // own, fails the whole request before anything is placed.
    const bool known = !ids.empty() && std::all_of(ids.begin(), ids.end(), [&](const auto& id) {
        return id != user && company_.userById(id) != nullptr;
    });
    if (!known || !hasGroup(book, groupId)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // Looks at the book as a whole, whatever the group: with u1 already a friend and u2 not,
    // "u1;u2" counts as containing a new friend. A request that names existing friends alone
    // passes the invitation rule and just changes their group.
    const bool newFriend = std::any_of(ids.begin(), ids.end(), [&](const auto& id) {
        return std::none_of(book.friends.begin(), book.friends.end(), [&](const auto& buddy) { return buddy.id == id; });
    });
    if (newFriend && (company_.featureFlags & FRIENDS_BY_INVITATION) != 0) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    // Changes the user's own book alone; the people added get neither an entry nor a notice,
    // unlike with an accepted invitation.
    for (const auto& id : ids) placeFriend(book, id, groupId);
    reply(connection, request, {oskit::TextPieces::join(ids, ";")}, {{"groupID", groupId}});
}

void CompanyMessagingServer::removeFriends(int connection, const std::string& user, const MessagingFrame& request) {
    auto& book = friendBook(user);
    const std::string groupId = oskit::TextCase::lowercase(prop(request, "groupID"));
    const auto ids = userIdsOf(param(request, 0));
    if (ids.empty() || !std::all_of(ids.begin(), ids.end(), [&](const auto& id) { return isFriendIn(book, id, groupId); })) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    for (const auto& id : ids) dropFriend(book, id);
    reply(connection, request, {oskit::TextPieces::join(ids, ";")}, {{"groupID", groupId}});
}

void CompanyMessagingServer::createFriendGroup(int connection, const std::string& user, const MessagingFrame& request) {
    const std::string name = param(request, 0);
    if (name.empty()) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    // One counter serves all users, so new ids differ between books too; after 6 comes "fg7". The
    // lower-case prefix matters because the group ids in requests are lower-cased before the
    // search.
    const std::string id = "fg" + std::to_string(++lastFriendGroup_);
    friendBook(user).groups.push_back({id, name});
    reply(connection, request, {name, id, now()});
}

void CompanyMessagingServer::renameFriendGroup(int connection, const std::string& user, const MessagingFrame& request) {
    auto& groups = friendBook(user).groups;
    const std::string id = oskit::TextCase::lowercase(param(request, 0));
    const std::string name = param(request, 1);
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.id == id; });
    if (found == groups.end() || name.empty()) {
        refuse(connection, request, found == groups.end() ? ERR_NOT_FOUND : ERR_REFUSED);
        return;
    }
    found->name = name;
    reply(connection, request, {id, name});
}

void CompanyMessagingServer::deleteFriendGroup(int connection, const std::string& user, const MessagingFrame& request) {
    auto& book = friendBook(user);
    const std::string id = oskit::TextCase::lowercase(param(request, 0));
    // hasGroup accepts the empty id, so it is refused here on its own: the default group cannot be
    // deleted.
    if (id.empty() || !hasGroup(book, id)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    std::erase_if(book.groups, [&](const auto& group) { return group.id == id; });
    // Its friends stay friends, in the default group.
    for (auto& buddy : book.friends) {
        // An entry left with the deleted id would belong to no listed group, and a request to move
        // it out of the default group would fail in isFriendIn.
        if (buddy.group == id) buddy.group.clear();
    }
    reply(connection, request, {id});
}

void CompanyMessagingServer::moveFriends(int connection, const std::string& user, const MessagingFrame& request) {
    auto& book = friendBook(user);
    const std::string from = oskit::TextCase::lowercase(prop(request, "oldGroupID"));
    const std::string to = oskit::TextCase::lowercase(prop(request, "newGroupID"));
    const auto ids = userIdsOf(param(request, 0));
    const bool inSource = !ids.empty() && std::all_of(ids.begin(), ids.end(), [&](const auto& id) {
        return isFriendIn(book, id, from);
    });
    // An empty target passes hasGroup and means the default group. Both checks come before the
    // loop, so the friends are moved together or not at all.
    if (!inSource || !hasGroup(book, to)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    for (const auto& id : ids) placeFriend(book, id, to);
    reply(connection, request, {oskit::TextPieces::join(ids, ";")}, {{"oldGroupID", from}, {"newGroupID", to}});
}

void CompanyMessagingServer::inviteFriend(int connection, const std::string& user, const MessagingFrame& request) {
    const std::string id = param(request, 0);
    const std::string invited = oskit::TextCase::lowercase(param(request, 1));
    const std::string groupId = oskit::TextCase::lowercase(prop(request, "groupID"));
    const auto* invitedUser = company_.userById(invited);
    // The client picks the invitation id, and it must be new: answering leaves the entry in the
    // map, so its id cannot be used again. An unknown user is reported as such, whatever else is
    // wrong.
    if (id.empty() || invitations_.count(id) > 0 || invitedUser == nullptr || invited == user) {
        refuse(connection, request, invitedUser == nullptr ? ERR_NOT_FOUND : ERR_REFUSED);
        return;
    }
    const auto& book = friendBook(user);
    const bool alreadyFriends =
        std::any_of(book.friends.begin(), book.friends.end(), [&](const auto& buddy) { return buddy.id == invited; });
    if (alreadyFriends || !hasGroup(book, groupId)) {
        refuse(connection, request, alreadyFriends ? ERR_REFUSED : ERR_NOT_FOUND);
        return;
    }
    // Status 0 means unanswered. The inviter's group is kept with the invitation because the
    // friend is placed there when the answer comes; neither book changes yet.
    invitations_[id] = {id, user, invited, groupId, 0};
    const std::string date = now();
    const std::string desc = prop(request, "desc");
    reply(connection, request, {id, invited, invitedUser->name, date}, {{"groupID", groupId}, {"desc", desc}});
    deliverFriendNotice(invited, notice(XJCmdCode::CMD_NTE_FRIEND(), {XJCmdCode::NTE_FRIEND_NIVU(), id, user, nameOf(user), date},
                                        {{"groupID", groupId}, {"desc", desc}}));
}

void CompanyMessagingServer::answerInvitation(int connection, const std::string& user, const MessagingFrame& request) {
    const auto found = invitations_.find(param(request, 0));
    if (found == invitations_.end() || found->second.to != user || found->second.status != 0) {
        refuse(connection, request, found == invitations_.end() ? ERR_NOT_FOUND : ERR_REFUSED);
        return;
    }
    Invitation& invitation = found->second;
    const bool agreed = prop(request, "replyStatus") == ANSWER_AGREED;
    const std::string intoGroup = oskit::TextCase::lowercase(prop(request, "invitedGroupID"));
    // Comes before the status changes, so naming a missing group leaves the invitation open for
    // another answer. A no places nobody and skips the check.
    if (agreed && !hasGroup(friendBook(user), intoGroup)) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    invitation.status = agreed ? 1 : 2;
    // The inviter's group may have gone since the invitation: the friend then lands in the default one.
    auto& inviterBook = friendBook(invitation.from);
    const std::string inviterGroup = hasGroup(inviterBook, invitation.fromGroup) ? invitation.fromGroup : std::string();
    if (agreed) {
        placeFriend(friendBook(user), invitation.from, intoGroup);
        placeFriend(inviterBook, user, inviterGroup);
    }
    const std::string date = now();
    const std::string status = agreed ? ANSWER_AGREED : "1";
    const std::string reason = prop(request, "reason");
    reply(connection, request, {invitation.id, invitation.from, nameOf(invitation.from), date},
          {{"invitedGroupID", intoGroup}, {"replyStatus", status}, {"reason", reason}});
    // Sent for a yes and a no alike. groupID carries the group as settled above, empty if the
    // original one is gone, so the inviter's client can file the friend where the server did.
    deliverFriendNotice(invitation.from,
                        notice(XJCmdCode::CMD_NTE_FRIEND(), {XJCmdCode::NTE_FRIEND_NIVR(), invitation.id, user, nameOf(user), date},
                               {{"groupID", inviterGroup}, {"invitedGroupID", intoGroup}, {"replyStatus", status},
                                {"reason", reason}}));
}

void CompanyMessagingServer::removeInvitedFriend(int connection, const std::string& user, const MessagingFrame& request) {
    const std::string other = oskit::TextCase::lowercase(param(request, 0));
    auto& book = friendBook(user);
    // The group does not matter here, unlike in removeFriends, and no invitation is looked up:
    // being in the user's book is enough.
    const bool isFriend =
        std::any_of(book.friends.begin(), book.friends.end(), [&](const auto& buddy) { return buddy.id == other; });
    if (!isFriend) {
        refuse(connection, request, ERR_NOT_FOUND);
        return;
    }
    // An invited friendship ends on both sides.
    dropFriend(book, other);
    // Does nothing if the other book has no such entry, as when the friend was added on one side
    // by addFriends.
    dropFriend(friendBook(other), user);
    reply(connection, request, {other, nameOf(other), now()});
    deliverFriendNotice(other, notice(XJCmdCode::CMD_NTE_FRIEND(), {XJCmdCode::NTE_FRIEND_NREM(), user, nameOf(user)}));
}
