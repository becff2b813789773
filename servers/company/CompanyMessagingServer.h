#pragma once

#include <condition_variable>
#include <cstdint>
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "servers/company/CompanyDirectory.h"
#include "servers/company/CompanyDocuments.h"
#include "servers/messaging/MessagingServer.h"

// The company's messaging server: signs in the directory's accounts (several at once, each
// connection with a session key of its own), answers the organisation, group, friend,
// presence and favourites requests from the directory, keeps the users' changes of their own
// details, and relays one-to-one and group messages, read
// receipts and recalls between the accounts. A notice that needs an acknowledgement stays in
// the receiver's outbox until the receiver acknowledges it, and the outbox is pushed again at
// the receiver's next offline fetch; so a receiver that was offline, or lost its connection
// before it acknowledged, gets every message.
class CompanyMessagingServer {
public:
    using MessagingFrame = testkit::MessagingFrame;
    using MessagingServer = testkit::MessagingServer;

    // Error codes of refused requests.
    static constexpr const char* ERR_BAD_REQUEST = "400";  // a document too long or not well formed
    static constexpr const char* ERR_SIGN_IN = "208";    // unknown company, account or password
    static constexpr const char* ERR_REFUSED = "403";    // not signed in, or not allowed
    static constexpr const char* ERR_NOT_FOUND = "404";  // no such message, group or favourite
    static constexpr const char* ERR_UNSUPPORTED = "501";
    static constexpr int DISCUSSION_TYPE = 2;  // a group's type

    explicit CompanyMessagingServer(const CompanyDirectory& company, uint16_t port = 0);

    // What the sign-in reply announces: the web server's base address and the file server.
    void setAnnouncedServers(std::string webServer, std::string fileHost, uint16_t filePort);
    // The conference site (its "host:port") and the site's password, announced with the servers.
    void setAnnouncedConferenceSite(std::string site, std::string sitePassword);
    void start() { transport_.start(); }
    std::string host() const { return transport_.host(); }
    uint16_t port() const { return transport_.port(); }
    // The connections underneath, for tests that cut them.
    MessagingServer& transport() { return transport_; }

    // Stores a text message from one user to another as if the sender had sent it, and delivers
    // it; its id. For tests and benchmarks that need traffic without a second client.
    std::string postMessage(const std::string& from, const std::string& to, const std::string& text);
    // Delivers a message whose content is an XML document, of the message type given ("3" an
    // application message, "5" a card), from a sender that need not be a user (a public
    // account's application code), to a user or, from one of its members, to a group's other
    // members; false when the receiver is neither, or a group the sender is not in.
    bool postDocument(const std::string& from, const std::string& to, const std::string& msgType,
                      const std::string& subject, const std::string& document);
    // Notices waiting in a user's outbox for an acknowledgement or an offline fetch.
    std::size_t pendingFor(const std::string& user) const;
    // The ids of the messages among them: what the user has not acknowledged yet.
    std::set<std::string> pendingMessageIdsFor(const std::string& user) const;
    // Bounded waits (real time) on what the server saw.
    bool waitForPendingAtMost(const std::string& user, std::size_t count, int boundMs) const;
    bool waitForSignedIn(const std::string& user, int sessions, int boundMs) const;
    int signedInSessions(const std::string& user) const;

private:
    struct Session {
        std::string user;  // empty until signed in
        int platform = 0;
    };
    struct Message {
        std::string id;
        std::string sender;
        std::string date;
        std::string groupId;  // empty for a one-to-one message
        std::vector<std::string> receivers;
        std::string receiverNames;  // as the sender gave them
        std::map<std::string, std::string> props;
        std::string content;
    };
    struct Delivery {
        std::string ack;  // empty: delivered once, not acknowledged
        std::string messageId;
        MessagingFrame notice;
    };

    void handle(int connection, const MessagingFrame& request);
    void closed(int connection);
    bool dispatchSession(int connection, const std::string& user, const MessagingFrame& request);
    bool dispatchMessages(int connection, const std::string& user, const MessagingFrame& request);
    bool dispatchDirectory(int connection, const std::string& user, const MessagingFrame& request);
    bool dispatchGroups(int connection, const std::string& user, const MessagingFrame& request);
    bool dispatchFriends(int connection, const std::string& user, const MessagingFrame& request);
    bool dispatchGroupExit(int connection, const std::string& user, const MessagingFrame& request);
    bool dispatchGroupFlags(int connection, const std::string& user, const MessagingFrame& request);
    bool dispatchCalls(int connection, const std::string& user, const MessagingFrame& request);

    // Sessions and sign-in.
    void signIn(int connection, const MessagingFrame& request);
    void signOut(int connection, const MessagingFrame& request);
    // A signed-in user's new password, given with the current one; kept for this server's life.
    void changePassword(int connection, const std::string& user, const MessagingFrame& request);
    bool passwordAccepted(const CompanyDirectory::User& user, const std::string& password) const;
    std::optional<std::string> sealedPassword(const MessagingFrame& request, const std::string& key) const;
    MessagingFrame signInReply(const CompanyDirectory::User& user, const std::string& token) const;
    void forceOutOtherSessions(int connection, const std::string& user, int platform);

    // One-to-one and group messages, receipts, recalls, favourites.
    void sendMessage(int connection, const std::string& user, const MessagingFrame& request);
    void sendGroupMessage(int connection, const std::string& user, const MessagingFrame& request);
    void fetchMessage(int connection, const std::string& user, const MessagingFrame& request);
    void fetchGroupMessage(int connection, const std::string& user, const MessagingFrame& request);
    void readReceipt(int connection, const std::string& user, const MessagingFrame& request);
    void groupReadReceipt(int connection, const std::string& user, const MessagingFrame& request);
    void recall(int connection, const std::string& user, const MessagingFrame& request);
    void saveFavourite(int connection, const std::string& user, const MessagingFrame& request);
    void listFavourites(int connection, const std::string& user, const MessagingFrame& request);
    void removeFavourite(int connection, const std::string& user, const MessagingFrame& request);
    void offlineFetch(int connection, const std::string& user, const MessagingFrame& request);
    // A message its sender sends again under its id, not having heard the first reply: the first
    // reply comes again, and the receivers, who hold it or will fetch it, get nothing new.
    bool answerResend(int connection, const std::string& user, const MessagingFrame& request,
                      const std::string& groupId);
    void acknowledge(const std::string& user, const std::string& ack);
    std::string store(Message message);
    void deliverMessage(const Message& message, const std::string& receiver);
    void deliverGroupMessage(const Message& message, const std::string& receiver);

    // Organisation, groups, friends and applications.
    void organisationUsers(int connection, const MessagingFrame& request);
    void organisationTree(int connection, const MessagingFrame& request);
    void groupList(int connection, const std::string& user, const MessagingFrame& request);
    void groupMembers(int connection, const std::string& user, const MessagingFrame& request);
    void userDetails(int connection, const MessagingFrame& request);
    // A user's change of their own details (a main department among their own units among
    // them), kept in the live copy of the users and told to the user's other sessions.
    using User = CompanyDirectory::User;
    User* userById(const std::string& id);
    void changeUserDetails(int connection, const std::string& user, const MessagingFrame& request);
    static void moveMainUnit(User& user, const std::string& unit);
    void applicationList(int connection, const MessagingFrame& request);

    // Groups and discussions as their members change them: creation, details, renaming,
    // members, administrators, nicknames and the owner, each checked against the rights the
    // server keeps, and each change told to the other members.
    using Group = CompanyDirectory::Group;
    Group* groupById(const std::string& id);
    void createGroup(int connection, const std::string& user, const MessagingFrame& request);
    void groupDetails(int connection, const std::string& user, const MessagingFrame& request);
    void renameGroup(int connection, const std::string& user, const MessagingFrame& request);
    void updateGroup(int connection, const std::string& user, const MessagingFrame& request);
    void setMemberNickname(int connection, const std::string& user, const MessagingFrame& request);
    void addMembers(int connection, const std::string& user, const MessagingFrame& request);
    void removeMembers(int connection, const std::string& user, const MessagingFrame& request);
    void listAdministrators(int connection, const std::string& user, const MessagingFrame& request);
    void setAdministrators(int connection, const std::string& user, const MessagingFrame& request);
    void transferOwner(int connection, const std::string& user, const MessagingFrame& request);
    // A group notice (sub-type, group id, group name, then `more`) to each of `receivers`.
    void tellGroup(const std::vector<std::string>& receivers, const std::string& subType, const Group& group,
                   std::vector<std::string> more, std::map<std::string, std::string> props = {});
    void tellMembersBut(const std::string& user, const Group& group, const std::string& subType,
                        std::vector<std::string> more, std::map<std::string, std::string> props = {});

    // Friends: each user's friend book, seeded from the directory and changed by the requests
    // below, and the invitations between the accounts, delivered live to the invited user.
    struct Invitation {
        std::string id;
        std::string from;
        std::string to;
        std::string fromGroup;  // the inviter's friend group for the new friend; empty: default
        int status = 0;         // 0 pending, 1 accepted, 2 refused
    };
    void friendList(int connection, const std::string& user, const MessagingFrame& request);
    void addFriends(int connection, const std::string& user, const MessagingFrame& request);
    void removeFriends(int connection, const std::string& user, const MessagingFrame& request);
    void createFriendGroup(int connection, const std::string& user, const MessagingFrame& request);
    void renameFriendGroup(int connection, const std::string& user, const MessagingFrame& request);
    void deleteFriendGroup(int connection, const std::string& user, const MessagingFrame& request);
    void moveFriends(int connection, const std::string& user, const MessagingFrame& request);
    void inviteFriend(int connection, const std::string& user, const MessagingFrame& request);
    void answerInvitation(int connection, const std::string& user, const MessagingFrame& request);
    void removeInvitedFriend(int connection, const std::string& user, const MessagingFrame& request);
    CompanyDirectory::FriendBook& friendBook(const std::string& user);
    void deliverFriendNotice(const std::string& user, MessagingFrame notice);

    // Leaving: a member quits a group or discussion (the owner of a group dismisses it instead),
    // the owner dismisses a group; the members who stay, and the leaver's other sessions, are told.
    void quitGroup(int connection, const std::string& user, const MessagingFrame& request);
    void dismissGroup(int connection, const std::string& user, const MessagingFrame& request);
    void removeGroup(std::string groupId);  // a copy: the id may live in the group erased
    static bool hasMember(const Group& group, const std::string& user);
    // Each user's own mute flag per group.
    void setGroupHideFlags(int connection, const std::string& user, const MessagingFrame& request);
    void groupHideFlags(int connection, const std::string& user, const MessagingFrame& request);

    // Calls and meetings: a call's request and answer, a meeting invitation and a free-form
    // audio/video command, each relayed to the company's users it names.
    void relayCallRequest(int connection, const std::string& user, const MessagingFrame& request);
    void relayCallAnswer(int connection, const std::string& user, const MessagingFrame& request);
    void relayMeetingInvitation(int connection, const std::string& user, const MessagingFrame& request);
    void relayAVCommand(int connection, const std::string& user, const MessagingFrame& request);
    // Command name, guid, server, sender, sender's name, sender's platform and time.
    std::vector<std::string> callNoticeHead(const MessagingFrame& request, const std::string& sender,
                                            const std::string& operDate) const;

    // Presence: subscriptions, and the notices of sign-ins and sign-outs to the subscribers.
    void subscribePresence(int connection, const std::string& user, const MessagingFrame& request);
    void announcePresence(const std::string& user, int platform, const std::string& status);
    MessagingFrame presenceNotice(const std::string& user, int platform, const std::string& status) const;

    // Delivery: to every signed-in session of a user; kept in the outbox when it needs an
    // acknowledgement or the user is offline.
    void deliver(const std::string& user, Delivery delivery);
    void sendToUser(const std::string& user, const MessagingFrame& frame, int exceptConnection = 0);
    std::vector<int> sessionsOf(const std::string& user) const;
    std::string nextAck();
    // Frames (and a new session key) are queued while the state is locked and sent after, in
    // order, by flush().
    struct Outgoing {
        int connection;
        MessagingFrame frame;
        std::optional<std::string> sessionToken;  // set: key the connection with it instead
    };
    void queue(int connection, MessagingFrame frame);
    void flush();
    void reply(int connection, const MessagingFrame& request, std::vector<std::string> params,
               std::map<std::string, std::string> props = {}, std::string content = {});
    void refuse(int connection, const MessagingFrame& request, const std::string& code);
    static MessagingFrame notice(int16_t code, std::vector<std::string> params, std::map<std::string, std::string> props = {},
                                 std::string content = {});
    // The server's time as text, "yyyy-MM-dd HH:mm:ss" in UTC, as the sign-in reply gives it.
    static std::string now();
    // A message's date: microseconds since 1970 as decimal text, as clients store and order them.
    static std::string messageDate();
    static std::string prop(const MessagingFrame& frame, const std::string& key) { return valueOf(frame.props, key); }
    static std::string valueOf(const std::map<std::string, std::string>& props, const std::string& key);
    static std::string param(const MessagingFrame& frame, std::size_t index);
    std::string nameOf(const std::string& user) const;

    const CompanyDirectory& company_;
    CompanyDocuments documents_;
    std::string webServer_;
    std::string fileHost_;
    uint16_t filePort_ = 0;
    std::string conferenceSite_;
    std::string conferenceSitePassword_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<int, Session> sessions_;
    std::map<std::string, Message> messages_;
    std::map<std::string, std::deque<Delivery>> outboxes_;
    std::map<std::string, std::vector<CompanyDocuments::Favourite>> favourites_;
    std::vector<User> users_;    // the directory's, as changed since
    std::vector<Group> groups_;  // the directory's, as changed since
    std::map<std::string, std::map<std::string, std::string>> groupHideFlags_;  // by user, then group
    long long lastGroup_ = 0;
    std::map<std::string, std::string> changedPasswordDigests_;  // by user id
    std::map<std::string, std::set<std::string>> subscribers_;   // by the user whose presence they follow
    std::map<std::string, CompanyDirectory::FriendBook> friendBooks_;  // by user id, once touched
    std::map<std::string, Invitation> invitations_;                    // by id
    std::vector<Outgoing> outgoing_;
    std::mutex sendMutex_;
    long long lastAck_ = 0;
    long long lastFavourite_ = 0;
    long long lastPosted_ = 0;
    long long lastFriendGroup_ = 0;
    // Last, so that its thread ends before the state it calls into goes.
    MessagingServer transport_;
};
