/*
 * Checks sign-in, message delivery, receipts, recalls, favourites, presence and directory replies
 * as a client sees them on the wire. A delivery has three steps: the sender's request is
 * confirmed, the receiver gets a notice that names the message, and the receiver fetches the
 * content and acknowledges the notice. Until that acknowledgement the message counts as pending,
 * which the tests read from the server object itself. A reply is awaited with ask and a notice
 * with next, while send does not wait, so what follows a send is checked by waiting for its
 * effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <set>
#include <string>

#include "IMSDK/utilites/DES3Util.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/Sha256.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/company/CompanyDocuments.h"
#include "servers/company/CompanyMessagingServer.h"
#include "servers/tests/CompanyMessagingFixture.h"
#include "servers/web/CompanyWebCredential.h"
#include "testing/messaging/CompanyPeer.h"

// The company messaging server over real sockets, driven by a bare protocol client.
namespace {

using testing::HasSubstr;
using testkit::CompanyPeer;
using testkit::MessagingFrame;

class CompanyMessagingServerTest : public CompanyMessagingFixture {
protected:
    // Builds a plain text message to one user. The body serves as both subject and content, and
    // the caller picks the message id, so a test can send the same id twice.
    static MessagingFrame text(const std::string& to, const std::string& id, const std::string& body) {
        return CompanyPeer::frame(XJCmdCode::CMD_MSG(), {to + "@LOOPBACK", "Receiver"},
                                  {{"MsgID", id}, {"Subject", body}, {"MsgType", "0"}, {"MsgFlag", "0"},
                                   {"Content-Type", "Text/Text"}},
                                  body);
    }

    // Fetches the message a new-message notice names and acknowledges it, as a client does.
    static MessagingFrame fetchAndAcknowledge(CompanyPeer& peer, const MessagingFrame& notice) {
        // The notice's first parameter is the message id; its fifth is handed back to the server
        // unchanged.
        auto fetched = peer.ask(CompanyPeer::frame(XJCmdCode::CMD_RCM(), {notice.params.at(0), "0", notice.params.at(4)}));
        EXPECT_TRUE(fetched.has_value());
        // The acknowledgement repeats both ack values of the notice and is not answered here, so
        // callers that check the outbox afterwards use waitForPendingAtMost.
        peer.send(CompanyPeer::frame(XJCmdCode::CMD_ACK(), {notice.props.at("ack"), notice.props.at("ackparam")}));
        return fetched.value_or(MessagingFrame{});
    }
};

TEST_F(CompanyMessagingServerTest, SignInChecksCompanyAccountAndPassword)
{
    // The two accepted rows differ only in letter case, which neither the account nor the company
    // name depends on. Each refused row changes one field of the first row, so that field alone
    // causes the refusal.
    struct Case {
        const char* account;
        const char* password;
        const char* domain;
        bool accepted;
    } cases[] = {
        {"alice", "demo", "loopback", true},
        {"ALICE", "demo", "LOOPBACK", true},
        {"alice", "wrong", "loopback", false},
        {"mallory", "demo", "loopback", false},
        {"alice", "demo", "elsewhere", false},
        {"alice", "", "loopback", false},
    };
    for (const auto& c : cases) {
        // A new connection for each row keeps one sign-in from affecting the next.
        CompanyPeer peer(server.host(), server.port());
        const MessagingFrame reply = peer.signIn(c.account, c.password, c.domain);
        EXPECT_EQ(reply.cmdStatus == 0, c.accepted) << c.account << "/" << c.password << "@" << c.domain;
        if (c.accepted) {
            EXPECT_EQ(reply.params.at(0), "10001");
            EXPECT_EQ(reply.params.at(1), company.serverId);
            EXPECT_EQ(reply.props.at("msgencrypt"), "1");
            // Clients keep only a token shorter than 32 characters and key with its first 30.
            EXPECT_EQ(DES3Util::AES256Decrypt(reply.props.at("msgtoken")).value_or("").size(), 30u);
            // The account's own application secret: the credential the app computes over the reply
            // is the one the company's web server takes from alice, and from no one else.
            EXPECT_EQ(reply.props.at("appsecret"), company.appSecretOf("10001"));
            // The credential is the SHA-256 of application id, secret, server id and user id
            // joined in this order with nothing between them, written in lowercase hex. Another
            // order or uppercase digits would give a different text.
            const std::string authen = oskit::HexText::lowercase(oskit::Sha256::digest(
                reply.props.at("appid") + reply.props.at("appsecret") + reply.params.at(1) + reply.params.at(0)));
            EXPECT_TRUE(CompanyWebCredential(company).holds("10001", authen));
            // The same digest does not hold for bob, because the secret and the user id are both
            // alice's.
            EXPECT_FALSE(CompanyWebCredential(company).holds("10002", authen));
            // What follows travels under the session's token; the server must read it.
            EXPECT_TRUE(peer.ask(CompanyPeer::frame(XJCmdCode::CMD_OLF(), {})).has_value());
        } else {
            // On a refusal the first parameter holds the error code, where an accepted sign-in has
            // the user id.
            EXPECT_EQ(reply.params.at(0), CompanyMessagingServer::ERR_SIGN_IN);
        }
    }
}

TEST_F(CompanyMessagingServerTest, TheSignInGivesTheServerTimeInUtcAndMessagesCarryMicrosecondDates)
{
    const auto seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // Taken before the sign-in, so the server's time has to lie between this and a second reading
    // afterwards. A second of slack on either side allows for times cut to whole seconds.
    const auto before = seconds();
    auto alice = std::make_unique<CompanyPeer>(server.host(), server.port());
    const MessagingFrame reply = alice->signIn("alice", "demo");
    // Zeroed first, because strptime fills in only the fields its format names.
    std::tm parsed{};
    ASSERT_NE(::strptime(reply.props.at("stime").c_str(), "%Y-%m-%d %H:%M:%S", &parsed), nullptr);
    // Read as UTC, the text is the server's now, whatever the zone it runs in.
    EXPECT_GE(static_cast<long long>(::timegm(&parsed)), before - 1);
    // timegm reads the fields as UTC; mktime would apply the local zone and shift the result
    // wherever that zone is not UTC.
    EXPECT_LE(static_cast<long long>(::timegm(&parsed)), seconds() + 1);

    const auto sent = alice->ask(text("10002", "m-d", "dated"));
    ASSERT_TRUE(sent.has_value());
    // The second parameter of the reply is the message's date in microseconds. Dividing by
    // 1,000,000 gives seconds: 1760000000123456 becomes 1760000000.
    const long long date = std::stoll(sent->params.at(1));
    EXPECT_GE(date / 1'000'000, before - 1);
    EXPECT_LE(date / 1'000'000, seconds() + 1);
}

TEST_F(CompanyMessagingServerTest, RequestsBeforeSignInAreRefused)
{
    CompanyPeer peer(server.host(), server.port());
    // The request is well formed and would be accepted after a sign-in. It is answered with a
    // refusal, so a client is not left waiting.
    const auto reply = peer.ask(text("10002", "m1", "hello"));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->cmdStatus, 1);
    EXPECT_EQ(reply->params.at(0), CompanyMessagingServer::ERR_REFUSED);
}

TEST_F(CompanyMessagingServerTest, RelaysAMessageAndKeepsItUntilAcknowledged)
{
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");

    const auto sent = alice->ask(text("10002", "m-1", "hello bob"));
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->cmdStatus, 0);
    EXPECT_EQ(sent->params.at(0), "m-1");

    const auto notice = bob->next(XJCmdCode::CMD_NTE_MSG());
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->params.at(1), "10001");
    // The notice has reached bob, yet the message still counts as pending: being told of it is not
    // enough to clear it.
    EXPECT_EQ(server.pendingFor("10002"), 1u);

    const MessagingFrame fetched = fetchAndAcknowledge(*bob, *notice);
    EXPECT_EQ(fetched.content, "hello bob");
    // Receivers are given as id and name, separated by a semicolon.
    EXPECT_EQ(fetched.props.at("receive-users"), "10002;Bob Baker");
    EXPECT_EQ(fetched.props.at("content-type"), "Text/Text");
    EXPECT_TRUE(server.waitForPendingAtMost("10002", 0, 5000));

    // Only the sender and the receivers fetch a message.
    auto carol = signedIn("carol");
    // Carol names an existing message by its correct id and is still refused, so knowing the id
    // gives no access.
    const auto stolen = carol->ask(CompanyPeer::frame(XJCmdCode::CMD_RCM(), {"m-1", "0", ""}));
    ASSERT_TRUE(stolen.has_value());
    EXPECT_EQ(stolen->cmdStatus, 1);
}

// Announcements come from the company's applications: a user's account sending one is refused
// and nothing reaches the receiver, while the same document as a plain message goes through.
TEST_F(CompanyMessagingServerTest, AnAnnouncementFromAUsersAccountIsRefused)
{
    auto carol = signedIn("carol");
    auto bob = signedIn("bob");
    const std::string document = "<msg><app_name>Finance Desk</app_name><app_code>gzh:finance</app_code>"
                                 "<title>Payroll: confirm your bank details</title></msg>";
    // The sender, the receiver and the document stay the same in both rounds; only the type
    // changes, so it alone decides. The refused type goes first, when bob has no other message
    // that could be taken for it.
    for (const auto& [type, accepted] : {std::pair{"3", false}, {"0", true}}) {
        auto message = text("10002", std::string("a-") + type, document);
        message.props["msgtype"] = type;
        const auto sent = carol->ask(message);
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(sent->cmdStatus == 0, accepted) << "type " << type;
        // An expected notice gets a long wait, which ends as soon as it arrives. An expected
        // silence has to be waited out in full, so it gets a short one.
        EXPECT_EQ(bob->next(XJCmdCode::CMD_NTE_MSG(), accepted ? 5000 : 200).has_value(), accepted) << "type " << type;
    }
    // Bob acknowledges nothing in this test, so the set holds whatever was kept for him: a-0 is
    // there and a-3 is not.
    EXPECT_EQ(server.pendingMessageIdsFor("10002"), std::set<std::string>{"a-0"});
}

TEST_F(CompanyMessagingServerTest, AnOfflineReceiverGetsItsMessagesAtTheNextFetchUntilItAcknowledges)
{
    // Posted straight through the server object while bob has no connection, so the message has to
    // wait for him.
    server.postMessage("10001", "10002", "while you were away");
    {
        // Fetched, but the connection ends before the acknowledgement.
        auto bob = signedIn("bob");
        // The reply gives the number of waiting messages, and their notices follow on the same
        // connection.
        const auto count = bob->ask(CompanyPeer::frame(XJCmdCode::CMD_OLF(), {}));
        ASSERT_TRUE(count.has_value());
        EXPECT_EQ(count->params.at(0), "1");
        // Bob sees the notice but does not acknowledge it. The end of this block destroys the peer
        // and closes its connection, which leaves the message pending.
        ASSERT_TRUE(bob->next(XJCmdCode::CMD_NTE_MSG()).has_value());
    }
    auto bob = signedIn("bob");
    bob->ask(CompanyPeer::frame(XJCmdCode::CMD_OLF(), {}));
    // The same message is announced a second time, on the new connection. Only the acknowledgement
    // below takes it out of the outbox.
    const auto again = bob->next(XJCmdCode::CMD_NTE_MSG());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(fetchAndAcknowledge(*bob, *again).content, "while you were away");
    EXPECT_TRUE(server.waitForPendingAtMost("10002", 0, 5000));
}

TEST_F(CompanyMessagingServerTest, GroupMessagesReachTheOtherMembersOnly)
{
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");
    // The group is addressed as G200, while the notice names it g200: the letter case of the id
    // does not matter in the request.
    const auto sent = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GMSG(), {"G200"},
                                                    {{"MsgID", "gm-1"}, {"Subject", "hi team"}, {"Content-Type", "Text/Text"}},
                                                    "hi team"));
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->cmdStatus, 0);

    const auto notice = bob->next(XJCmdCode::CMD_NTE_GMSG());
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->params.at(0), "g200");
    EXPECT_EQ(notice->params.at(2), "gm-1");
    // Group messages have a fetch command of their own that takes the group id as well as the
    // message id, and hands back the notice's seventh parameter where a message to one user uses
    // the fifth.
    const auto fetched = bob->ask(CompanyPeer::frame(XJCmdCode::CMD_GRM(), {"g200", "gm-1", notice->params.at(6)}));
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(fetched->content, "hi team");
    EXPECT_EQ(fetched->props.at("senderid"), "10001");
    // A group acknowledgement also names the group, ahead of the two values echoed from the
    // notice.
    bob->send(CompanyPeer::frame(XJCmdCode::CMD_GACK(), {"g200", notice->props.at("ack"), notice->props.at("ackparam")}));
    EXPECT_TRUE(server.waitForPendingAtMost("10002", 0, 5000));
    // Carol was offline: hers waits; alice, the sender, gets none.
    EXPECT_EQ(server.pendingFor("10003"), 1u);
    EXPECT_FALSE(alice->next(XJCmdCode::CMD_NTE_GMSG(), 100).has_value());
}

// A sender that did not hear the first reply sends the message again under its id: it gets the
// first reply again, and each receiver holds the message once. Another sender's message under
// that id is a message of its own.
TEST_F(CompanyMessagingServerTest, AMessageSentAgainUnderItsIdIsConfirmedAsBeforeAndDeliveredOnce)
{
    auto alice = signedIn("alice");
    const auto groupText = CompanyPeer::frame(XJCmdCode::CMD_GMSG(), {"G200"},
                                              {{"MsgID", "gm-1"}, {"Subject", "hi team"}, {"Content-Type", "Text/Text"}},
                                              "hi team");
    // One round for a message to bob alone and one for a message to the group, since both kinds
    // follow the same rule. Bob is offline, so what is kept for him can be counted afterwards.
    for (const auto& request : {text("10002", "m-1", "hello bob"), groupText}) {
        const auto first = alice->ask(request);
        const auto again = alice->ask(request);
        ASSERT_TRUE(first.has_value() && again.has_value());
        EXPECT_EQ(again->cmdStatus, 0);
        // Comparing the whole parameter list covers the date too: a resend stored as a new message
        // would have been given a later one.
        EXPECT_EQ(again->params, first->params) << "the same id and date";
    }
    // Four requests, two messages: one of each kind is kept for bob.
    EXPECT_EQ(server.pendingFor("10002"), 2u);
    EXPECT_EQ(server.pendingMessageIdsFor("10002"), (std::set<std::string>{"m-1", "gm-1"}));

    auto carol = signedIn("carol");
    const auto other = carol->ask(text("10002", "m-1", "not alice's"));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->cmdStatus, 0);
    // The id m-1 is already used by alice's message, so carol's is stored under another, and the
    // reply tells her which. A sender has to take the id from the reply instead of assuming its
    // own was kept.
    EXPECT_NE(other->params.at(0), "m-1");
    // The two from alice and this one make three: carol's message did not replace the one with the
    // same id.
    EXPECT_EQ(server.pendingFor("10002"), 3u);
}

// A card a member shares with a group reaches the group's other members as the member's group
// message, as one shared with a user reaches that user; a group the sharer is not in is refused.
TEST_F(CompanyMessagingServerTest, ADocumentSharedWithAGroupReachesItsOtherMembers)
{
    CompanyDirectory withDesk = CompanyDirectory::builtIn();
    // A second group with carol and bob but without alice. Bob belongs to both groups, so a share
    // wrongly let through to this one would show in his outbox.
    withDesk.groups.push_back({"g201", "Sales Desk", "10003", {"10003", "10002"}});
    CompanyMessagingServer desk{withDesk};
    desk.start();
    CompanyPeer alice(desk.host(), desk.port());
    ASSERT_EQ(alice.signIn("alice", "demo").cmdStatus, 0);
    CompanyPeer bob(desk.host(), desk.port());
    ASSERT_EQ(bob.signIn("bob", "demo").cmdStatus, 0);

    const std::string card = "<msg><custom_data><title>Week 1</title></custom_data></msg>";
    // Posted through the server object in alice's name, not over her connection. Her peer is
    // signed in only so that the test can check that she gets no notice.
    ASSERT_TRUE(desk.postDocument("10001", "G200", "5", "Week 1", card));
    const auto notice = bob.next(XJCmdCode::CMD_NTE_GMSG());
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->params.at(0), "g200");
    // The notice names alice as the sender, as if she had written to the group herself.
    EXPECT_EQ(notice->params.at(3), "10001");
    EXPECT_EQ(notice->props.at("subject"), "Week 1");
    const auto fetched = bob.ask(CompanyPeer::frame(XJCmdCode::CMD_GRM(), {"g200", notice->params.at(2), notice->params.at(6)}));
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(fetched->cmdStatus, 0);
    EXPECT_EQ(fetched->content, card);
    EXPECT_EQ(fetched->props.at("senderid"), "10001");
    EXPECT_EQ(desk.pendingFor("10003"), 1u) << "the offline member gets it when back";
    EXPECT_FALSE(alice.next(XJCmdCode::CMD_NTE_GMSG(), 100).has_value()) << "the sharer gets none";

    // Each of the three refused calls breaks one rule: a sender outside the group, a sender who is
    // no member at all, and a group that does not exist.
    EXPECT_FALSE(desk.postDocument("10001", "g201", "5", "Week 1", card)) << "alice is not in the desk";
    EXPECT_FALSE(desk.postDocument("gzh:news", "g200", "5", "Week 1", card)) << "no member";
    EXPECT_FALSE(desk.postDocument("10001", "g999", "5", "Week 1", card));
    // Bob has fetched the first card but not acknowledged it, so it is still counted, and a share
    // let through to g201 would have made this 2.
    EXPECT_EQ(desk.pendingFor("10002"), 1u) << "only the first reached bob";
}

TEST_F(CompanyMessagingServerTest, ReadReceiptTellsTheSender)
{
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");
    alice->ask(text("10002", "m-2", "read me"));
    // Fetching and acknowledging do not tell the sender that the message was read. That takes the
    // separate request below, which names the sender in SenderID.
    fetchAndAcknowledge(*bob, *bob->next(XJCmdCode::CMD_NTE_MSG()));

    const auto receipt = bob->ask(CompanyPeer::frame(XJCmdCode::CMD_SMR(), {"m-2", "0", ""}, {{"SenderID", "10001"}}));
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->params.at(1), "OK");
    const auto opened = alice->next(XJCmdCode::CMD_NTE_OPM());
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->params.at(0), "m-2");
    // The receipt names the reader, since alice has to know who opened the message.
    EXPECT_EQ(opened->params.at(1), "10002");
}

TEST_F(CompanyMessagingServerTest, OnlyTheSenderRecallsAndTheReceiverIsTold)
{
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");
    alice->ask(text("10002", "m-3", "oops"));
    // Once acknowledged, the message is out of bob's outbox, so the recall can no longer simply
    // drop it there. Bob has to be told by a notice.
    fetchAndAcknowledge(*bob, *bob->next(XJCmdCode::CMD_NTE_MSG()));

    // Bob knows the id and holds the message, yet he is refused, because he did not send it. The
    // recall by alice below then still succeeds.
    const auto refused = bob->ask(CompanyPeer::frame(XJCmdCode::CMD_UDM(), {}, {{"msgID", "m-3"}}));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->cmdStatus, 1);

    const auto recalled = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_UDM(), {}, {{"msgID", "m-3"}, {"senddate", "x"}}));
    ASSERT_TRUE(recalled.has_value());
    EXPECT_EQ(recalled->cmdStatus, 0);
    EXPECT_EQ(recalled->params.at(0), "0");
    const auto notice = bob->next(XJCmdCode::CMD_NTE_UDM());
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->params.at(1), "10001");
    // The id lets the receiver's client find the message it already has.
    EXPECT_EQ(notice->props.at("msgid"), "m-3");
}

TEST_F(CompanyMessagingServerTest, AMessageRecalledBeforeItWasFetchedNeverReachesTheReceiver)
{
    auto alice = signedIn("alice");
    alice->ask(text("10002", "m-4", "never mind"));
    // Bob never signs in here, so the message is still waiting for him. The recall takes it out of
    // his outbox.
    alice->ask(CompanyPeer::frame(XJCmdCode::CMD_UDM(), {}, {{"msgID", "m-4"}}));
    EXPECT_EQ(server.pendingFor("10002"), 0u);
}

TEST_F(CompanyMessagingServerTest, FavouritesAreKeptPerUserAndSyncedToTheOtherDevices)
{
    auto phone = signedIn("alice");
    CompanyPeer desktop(server.host(), server.port());
    // The last argument is the platform. It differs from the one signedIn uses, so both of alice's
    // sessions stay open side by side.
    ASSERT_EQ(desktop.signIn("alice", "demo", "loopback", "1").cmdStatus, 0);

    const auto saved = phone->ask(CompanyPeer::frame(XJCmdCode::CMD_CMSG(), {"10002", "Bob Baker", "Bob Baker"},
                                                     {{"content-type", "Text/Text"}}, "a <keeper> & more"));
    ASSERT_TRUE(saved.has_value());
    const std::string id = saved->params.at(0);
    // The time is one of microseconds since 1970, as message times are.
    const std::string created = saved->params.at(1);
    // The limit tells the units apart: a present-day time is about 1,760,000,000 in seconds and
    // 1,760,000,000,000 in milliseconds, both below 1,000,000,000,000,000, while in microseconds
    // it is above.
    EXPECT_GT(oskit::NumberText::longLongValue(created), 1'000'000'000'000'000LL) << created;
    const auto synced = desktop.next(XJCmdCode::CMD_NTE_PLATFORM_SCMSG());
    ASSERT_TRUE(synced.has_value());
    EXPECT_EQ(synced->params.at(0), id);

    const auto list = phone->ask(CompanyPeer::frame(XJCmdCode::CMD_GCMSG(), {}));
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(list->content, HasSubstr("s1=\"" + id + "\""));
    // The content is placed inside XML, so its angle brackets and ampersand come back escaped.
    // Unescaped, <keeper> would read as an element.
    EXPECT_THAT(list->content, HasSubstr("<d>a &lt;keeper&gt; &amp; more</d>"));

    auto bob = signedIn("bob");
    const auto bobs = bob->ask(CompanyPeer::frame(XJCmdCode::CMD_GCMSG(), {}));
    EXPECT_EQ(bobs->content, "<body/>");
    // Bob names alice's favourite by its real id and is refused. The removal by alice on the next
    // line succeeds, which shows that his attempt left it in place.
    EXPECT_EQ(bob->ask(CompanyPeer::frame(XJCmdCode::CMD_RCMSG(), {id}))->cmdStatus, 1);
    EXPECT_EQ(phone->ask(CompanyPeer::frame(XJCmdCode::CMD_RCMSG(), {id}))->cmdStatus, 0);
    // A removal reaches alice's other device as a notice too, so that both keep the same list.
    EXPECT_TRUE(desktop.next(XJCmdCode::CMD_NTE_PLATFORM_RCMSG()).has_value());
}

TEST_F(CompanyMessagingServerTest, ASecondMobileSignInSendsTheFirstAway)
{
    auto first = signedIn("alice");
    auto second = signedIn("alice");
    // Both sign-ins use the default platform of signedIn, 4, and a user keeps one session there.
    // The older connection is the one told to leave, and the notice names the platform.
    const auto out = first->next(XJCmdCode::CMD_NTE_OUT());
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->params.at(0), "4");
    // Counted after the notice has arrived, when the first session is no longer included.
    EXPECT_EQ(server.signedInSessions("10001"), 1);
}

TEST_F(CompanyMessagingServerTest, DirectoryRepliesCarryTheScriptedOrganisation)
{
    auto alice = signedIn("alice");
    const auto groups = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GLT(), {}));
    EXPECT_THAT(groups->content, HasSubstr("<g s1=\"g200\" s2=\"Loopback Team\""));
    const auto members = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GLU(), {"g200"}));
    EXPECT_EQ(members->params.at(0), "g200");
    EXPECT_THAT(members->content, HasSubstr("s1=\"10003\""));
    const auto friends = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GUL(), {"1"}, {{"SyncID", "0"}}));
    EXPECT_THAT(friends->content, HasSubstr("<g s1=\"f300\" s2=\"Colleagues\""));
    EXPECT_THAT(friends->content, HasSubstr("<u s1=\"10002\" s3=\"f300\"/>"));

    // This is sent without awaiting a reply, because the users come back under a command of their
    // own, which next waits for.
    alice->send(CompanyPeer::frame(XJCmdCode::CMD_GOUI(), {"0", "0"}, {{"syncid", "0"}}));
    const auto users = alice->next(XJCmdCode::CMD_NTE_GOUI());
    ASSERT_TRUE(users.has_value());
    EXPECT_EQ(users->params.at(1), "1");
    EXPECT_THAT(users->content, HasSubstr("s1=\"10002\" s2=\"Bob Baker\" s3=\"bob\""));

    // Unknown commands are refused, not left unanswered.
    const auto unknown = alice->ask(CompanyPeer::frame(999, {}));
    ASSERT_TRUE(unknown.has_value());
    // The refusal has the ordinary status 1, and the connection stays usable; the presence test
    // below sends the same unknown command just to get a reply.
    EXPECT_EQ(unknown->cmdStatus, 1);
}

TEST_F(CompanyMessagingServerTest, ASubscriberHearsWhoIsOnlineAndEachSignInAndSignOut)
{
    auto alice = signedIn("alice");
    auto carol = signedIn("carol");
    // The ids to watch are passed as content, separated by semicolons. An unknown one among them
    // does not make the request fail.
    ASSERT_TRUE(alice->ask(CompanyPeer::frame(XJCmdCode::CMD_SSB(), {}, {}, "10002;10003;nobody")).has_value());
    // carol is signed in already; nobody is unknown and bob is offline.
    const auto online = alice->next(XJCmdCode::CMD_NTE_NUSS());
    ASSERT_TRUE(online.has_value());
    // The parameters are 1 for online, the user's id, the company, the name and the platform.
    // Carol signed in before the subscription, so a subscriber also learns who is there already
    // and not only of later changes.
    EXPECT_EQ(online->params, (std::vector<std::string>{"1", "10003", "LOOPBACK", "Carol Chen", "4"}));

    auto bob = std::make_unique<CompanyPeer>(server.host(), server.port());
    // Signed in on platform 1 instead of the default, so that the platform in the notice can be
    // told apart from carol's 4.
    ASSERT_EQ(bob->signIn("bob", "demo", "loopback", "1").cmdStatus, 0);
    const auto bobOnline = alice->next(XJCmdCode::CMD_NTE_NUSS());
    ASSERT_TRUE(bobOnline.has_value());
    EXPECT_EQ(bobOnline->params.at(0), "1");
    EXPECT_EQ(bobOnline->params.at(1), "10002");
    EXPECT_EQ(bobOnline->params.at(4), "1");
    bob.reset();  // the connection closes
    const auto bobOffline = alice->next(XJCmdCode::CMD_NTE_NUSS());
    ASSERT_TRUE(bobOffline.has_value());
    // The same command reports both changes; the first parameter, 0 here and 1 above, tells
    // signing out from signing in.
    EXPECT_EQ(bobOffline->params.at(0), "0");
    EXPECT_EQ(bobOffline->params.at(1), "10002");
    // carol subscribed to nobody: she hears nothing of bob. The server serves its connections one
    // at a time, so a notice of bob's sign-out would come before carol's next reply.
    ASSERT_TRUE(carol->ask(CompanyPeer::frame(999, {})).has_value());
    EXPECT_FALSE(carol->next(XJCmdCode::CMD_NTE_NUSS(), 0).has_value());
}

TEST_F(CompanyMessagingServerTest, UserDetailsComeFromTheDirectoryAndAnUnknownUserIsRefused)
{
    auto alice = signedIn("alice");
    const auto details = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GUI(), {"10002", "NAME,MOBILE", "1", "0"}));
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->params.at(0), "10002");
    EXPECT_THAT(details->content, HasSubstr("<i s1=\"MOBILE\">13800000002</i>"));
    // The department comes along although the request named only NAME and MOBILE.
    EXPECT_THAT(details->content, HasSubstr("<i s1=\"DEPTID\">d110</i>"));
    const auto unknown = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GUI(), {"nobody", "NAME", "1", "0"}));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->cmdStatus, 1);
}

TEST(CompanyDirectoryScripted, ALargeOrganisationIsWrittenAsOneTreeUnderTheTopUnit)
{
    const auto company = CompanyDirectory::scripted(1000, 5000);
    // The two arguments are added to what the directory has anyway: three units and three users
    // more than asked for.
    EXPECT_EQ(company.units.size(), 1003u);
    EXPECT_EQ(company.users.size(), 5003u);
    // s57 lies under s5, and s5 under d100, so the added units form several levels instead of one
    // flat list below the top unit.
    EXPECT_EQ(company.unitById("s57")->parent, "s5");
    EXPECT_EQ(company.unitById("s5")->parent, "d100");
    const std::string document = CompanyDocuments(company).organisation();
    // Every unit once, every user once, in one pass.
    std::size_t units = 0, users = 0;
    // Counts the opening tags. The space in "<o " keeps longer tag names that begin with the same
    // letter from matching, and starting one character after the last hit keeps the loop moving.
    for (std::size_t at = document.find("<o "); at != std::string::npos; at = document.find("<o ", at + 1)) ++units;
    for (std::size_t at = document.find("<u "); at != std::string::npos; at = document.find("<u ", at + 1)) ++users;
    // A unit left out or written twice would change the total, so an exact match with the
    // directory is needed. The same goes for the users.
    EXPECT_EQ(units, 1003u);
    EXPECT_EQ(users, 5003u);
}

}  // namespace
