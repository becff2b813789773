/*
 * Runs friend invitations, friend groups and friend removal between signed-in peers, and judges
 * each step by the status of the reply, by the notice the other user gets, or by the friend book
 * read back afterwards. The fixture's cases use the built-in company, where alice is 10001, bob
 * 10002 and carol 10003; the fixture is built anew for each test, so changes to a book do not
 * carry over. The last two cases build their own directory and server instead, because they set
 * the feature flags before the server is constructed. Status 0 means accepted and 1 refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "IMSDK/utilites/XJCmdCode.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/company/CompanyMessagingServer.h"
#include "servers/tests/CompanyMessagingFixture.h"
#include "testing/messaging/CompanyPeer.h"

// The company messaging server's friend book and invitations over real sockets.
namespace {

using testing::HasSubstr;
using testing::Not;
using testkit::CompanyPeer;
using testkit::MessagingFrame;

class CompanyMessagingFriendsTest : public CompanyMessagingFixture {
protected:
    // Gives the friend book as the XML text of the reply, which the tests search for fragments
    // such as <u s1="10002" s3="f300"/>. Without a reply it gives an empty string, in which a
    // check for a fragment finds nothing.
    static std::string friendBook(CompanyPeer& peer) {
        const auto list = peer.ask(CompanyPeer::frame(XJCmdCode::CMD_GUL(), {"1"}, {{"SyncID", "0"}}));
        return list ? list->content : std::string();
    }

    // Replaces a missing reply with a default frame, so that callers can read cmdStatus in one
    // expression instead of testing an optional first.
    static MessagingFrame ask(CompanyPeer& peer, MessagingFrame frame) {
        return peer.ask(std::move(frame)).value_or(MessagingFrame{});
    }
};

// The invitation runs from carol's request over bob's notice to bob's answer. Each side ends up
// with the other in a group of their own choosing: carol has bob in "Partners", bob has carol in
// his default group.
TEST_F(CompanyMessagingFriendsTest, AnInvitationReachesTheInvitedUserLiveAndTheAnswerMakesBothFriends)
{
    auto carol = signedIn("carol");
    auto bob = signedIn("bob");
    const auto created = ask(*carol, CompanyPeer::frame(XJCmdCode::CMD_CGR(), {"Partners"}));
    ASSERT_EQ(created.cmdStatus, 0);
    // The server picks the group's id and returns it as the second parameter; the requests below
    // name the group by this id and not by "Partners".
    const std::string partners = created.params.at(1);

    const auto sent = ask(*carol, CompanyPeer::frame(XJCmdCode::CMD_FIU(), {"inv1", "10002", "Bob Baker"},
                                                     {{"groupID", partners}, {"desc", "This is Carol"}}));
    ASSERT_EQ(sent.cmdStatus, 0);
    EXPECT_EQ(sent.params.at(1), "10002");
    const auto invited = bob->next(XJCmdCode::CMD_NTE_FRIEND());
    ASSERT_TRUE(invited.has_value());
    // The notice names the inviter, where the request named the invited user. Its last value is
    // the one carol got in her own reply, so both sides hold the same one.
    EXPECT_EQ(invited->params, (std::vector<std::string>{"NIVU", "inv1", "10003", "Carol Chen", sent.params.at(3)}));
    EXPECT_EQ(invited->props.at("desc"), "This is Carol");
    // Unacknowledged, the notice waits in bob's outbox.
    EXPECT_EQ(server.pendingFor("10002"), 1u);
    // The acknowledgement echoes the notice's own ack value. It is sent without waiting for a
    // reply, so the outbox is watched until it is empty instead of being read at once.
    bob->send(CompanyPeer::frame(XJCmdCode::CMD_ACK(), {invited->props.at("ack"), ""}));
    EXPECT_TRUE(server.waitForPendingAtMost("10002", 0, 5000));

    // Only the invited user answers, into a group of their own, and only once.
    EXPECT_EQ(ask(*carol, CompanyPeer::frame(XJCmdCode::CMD_FAIU(), {"inv1", "10003", "Carol Chen"},
                                             {{"invitedGroupID", ""}, {"replyStatus", "0"}}))
                  .cmdStatus,
              1);
    // Bob may answer, but "Partners" is a group of carol's book and not of his. The refusal leaves
    // the invitation open, or the next answer could not be accepted.
    EXPECT_EQ(ask(*bob, CompanyPeer::frame(XJCmdCode::CMD_FAIU(), {"inv1", "10003", "Carol Chen"},
                                           {{"invitedGroupID", partners}, {"replyStatus", "0"}}))
                  .cmdStatus,
              1);
    // An empty invitedGroupID stands for bob's default group.
    const auto answered = ask(*bob, CompanyPeer::frame(XJCmdCode::CMD_FAIU(), {"inv1", "10003", "Carol Chen"},
                                                       {{"invitedGroupID", ""}, {"replyStatus", "0"}}));
    ASSERT_EQ(answered.cmdStatus, 0);
    EXPECT_EQ(answered.props.at("replystatus"), "0");
    // The same frame as the accepted one: the first answer used the invitation up.
    EXPECT_EQ(ask(*bob, CompanyPeer::frame(XJCmdCode::CMD_FAIU(), {"inv1", "10003", "Carol Chen"},
                                           {{"invitedGroupID", ""}, {"replyStatus", "0"}}))
                  .cmdStatus,
              1);

    const auto told = carol->next(XJCmdCode::CMD_NTE_FRIEND());
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->params.at(0), "NIVR");
    EXPECT_EQ(told->params.at(2), "10002");
    // The group carol chose when she sent the invitation comes back to her, as her side of the
    // friendship is placed there.
    EXPECT_EQ(told->props.at("groupid"), partners);
    EXPECT_THAT(friendBook(*carol), HasSubstr("<u s1=\"10002\" s3=\"" + partners + "\"/>"));
    // An empty s3 is the default group.
    EXPECT_THAT(friendBook(*bob), HasSubstr("<u s1=\"10003\" s3=\"\"/>"));
}

TEST_F(CompanyMessagingFriendsTest, RefusedInvitations)
{
    auto carol = signedIn("carol");
    struct Case {
        const char* what;
        std::vector<std::string> params;
        // Sent as groupID, where empty means the default group. f300 exists, but in alice's book,
        // so it shows that a group is looked up in the sender's own book.
        std::string group;
    } cases[] = {
        {"unknown user", {"i1", "99999", "Nobody"}, ""},
        {"oneself", {"i2", "10003", "Carol Chen"}, ""},
        {"a group carol does not have", {"i3", "10002", "Bob Baker"}, "f300"},
        {"no invitation id", {"", "10002", "Bob Baker"}, ""},
    };
    // Alice already has bob and carol as friends.
    auto alice = signedIn("alice");
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_FIU(), {"i0", "10002", "Bob Baker"}, {{"groupID", ""}})).cmdStatus, 1)
        << "a friend already";
    for (const auto& c : cases) {
        EXPECT_EQ(ask(*carol, CompanyPeer::frame(XJCmdCode::CMD_FIU(), c.params, {{"groupID", c.group}})).cmdStatus, 1)
            << c.what;
    }
    // The same invitation has to succeed once, hence the ASSERT; otherwise the refusal of its
    // repeat would say nothing about the reused id.
    ASSERT_EQ(ask(*carol, CompanyPeer::frame(XJCmdCode::CMD_FIU(), {"i4", "10002", "Bob Baker"}, {{"groupID", ""}})).cmdStatus, 0);
    EXPECT_EQ(ask(*carol, CompanyPeer::frame(XJCmdCode::CMD_FIU(), {"i4", "10002", "Bob Baker"}, {{"groupID", ""}})).cmdStatus, 1)
        << "an id used twice";
}

// The steps build on each other: bob goes from f300 to the new group, falls back to the default
// group when that is deleted, is removed, and is finally added to f300 again. Changing one step
// changes which group the later requests have to name.
TEST_F(CompanyMessagingFriendsTest, FriendGroupsAreCreatedRenamedAndDeletedAndFriendsPlacedMovedAndRemoved)
{
    auto alice = signedIn("alice");
    // Alice's book: bob in "Colleagues" (f300), carol in the default group.
    const auto created = ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_CGR(), {"Family"}));
    ASSERT_EQ(created.cmdStatus, 0);
    const std::string family = created.params.at(1);
    EXPECT_EQ(created.params.at(0), "Family");
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_CGR(), {""})).cmdStatus, 1);

    const auto moved = ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_MVU(), {"10002"},
                                                      {{"oldGroupID", "f300"}, {"newGroupID", family}}));
    ASSERT_EQ(moved.cmdStatus, 0);
    EXPECT_EQ(moved.props.at("newgroupid"), family);
    // Moving from a group the friend is not in, or into one that does not exist, is refused.
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_MVU(), {"10002"}, {{"oldGroupID", "f300"}, {"newGroupID", ""}}))
                  .cmdStatus,
              1);
    // Carol does stand in the default group, so the unknown target alone causes this refusal.
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_MVU(), {"10003"}, {{"oldGroupID", ""}, {"newGroupID", "nope"}}))
                  .cmdStatus,
              1);
    // A rename keeps the id: the book read below shows the new name in s2, while bob's entry still
    // points at the same group id.
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_RNG(), {family, "Kin"})).cmdStatus, 0);
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_RNG(), {"nope", "Kin"})).cmdStatus, 1);
    std::string book = friendBook(*alice);
    EXPECT_THAT(book, HasSubstr("s2=\"Kin\""));
    EXPECT_THAT(book, HasSubstr("<u s1=\"10002\" s3=\"" + family + "\"/>"));

    // Deleting the group keeps its friends, in the default group.
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_DLG(), {family})).cmdStatus, 0);
    // The empty id names the default group, which cannot be deleted.
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_DLG(), {""})).cmdStatus, 1);
    book = friendBook(*alice);
    EXPECT_THAT(book, Not(HasSubstr("Kin")));
    EXPECT_THAT(book, HasSubstr("<u s1=\"10002\" s3=\"\"/>"));

    // Bob fell back to the default group when his group was deleted, so removing him from f300 is
    // refused and the next request, with the empty id, succeeds.
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_RMU(), {"10002"}, {{"groupID", "f300"}})).cmdStatus, 1);
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_RMU(), {"10002"}, {{"groupID", ""}})).cmdStatus, 0);
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_AUR(), {"99999"}, {{"groupID", "f300"}})).cmdStatus, 1);
    // This adds bob directly, with no invitation, which the built-in company's flags allow; the
    // feature flag test below shows the same request being refused.
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_AUR(), {"10002"}, {{"groupID", "f300"}})).cmdStatus, 0);
    book = friendBook(*alice);
    EXPECT_THAT(book, HasSubstr("<u s1=\"10002\" s3=\"f300\"/>"));
    // Together with the check above, this shows that bob is in f300 and has no second entry in the
    // default group.
    EXPECT_THAT(book, Not(HasSubstr("<u s1=\"10002\" s3=\"\"/>")));
}

TEST_F(CompanyMessagingFriendsTest, RemovingAnInvitedFriendEndsTheFriendshipOnBothSides)
{
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");
    EXPECT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_FRMU(), {"99999", "Nobody"})).cmdStatus, 1);
    ASSERT_EQ(ask(*alice, CompanyPeer::frame(XJCmdCode::CMD_FRMU(), {"10002", "Bob Baker"})).cmdStatus, 0);
    const auto told = bob->next(XJCmdCode::CMD_NTE_FRIEND());
    ASSERT_TRUE(told.has_value());
    // The notice carries the id and name of the user who ended the friendship, not of the one
    // removed.
    EXPECT_EQ(told->params, (std::vector<std::string>{"NREM", "10001", "Alice Archer"}));
    // Searching for s1 alone, without s3, catches an entry in whichever group it might be left.
    EXPECT_THAT(friendBook(*alice), Not(HasSubstr("s1=\"10002\"")));
    EXPECT_THAT(friendBook(*bob), Not(HasSubstr("s1=\"10001\"")));
}

}  // namespace

namespace {

TEST(CompanyMessagingFeatureFlags, WhereFriendsAreMadeByInvitationNobodyIsAddedWithoutOne)
{
    auto company = CompanyDirectory::builtIn();
    // 0x400 is 1024, the value the next test gives in its JSON. It is set before the server is
    // constructed from the directory.
    company.featureFlags = 0x400;
    CompanyMessagingServer server{company};
    server.start();
    CompanyPeer alice(server.host(), server.port());
    ASSERT_EQ(alice.signIn("alice", "demo").cmdStatus, 0);
    // Carol stands in alice's default group; placing her in another stays allowed.
    EXPECT_EQ(alice.ask(CompanyPeer::frame(XJCmdCode::CMD_AUR(), {"10003"}, {{"groupID", "f300"}}))->cmdStatus, 0);
    // Removing carol from f300 ends the friendship; she does not fall back to the default group.
    // The next request would therefore make a new friend, and that is what the flag forbids.
    EXPECT_EQ(alice.ask(CompanyPeer::frame(XJCmdCode::CMD_RMU(), {"10003"}, {{"groupID", "f300"}}))->cmdStatus, 0);
    EXPECT_EQ(alice.ask(CompanyPeer::frame(XJCmdCode::CMD_AUR(), {"10003"}, {{"groupID", ""}}))->cmdStatus, 1);
}

TEST(CompanyMessagingFeatureFlags, TheSignInAnnouncesTheFlagsTheCompanyFileGives)
{
    std::string error;
    auto company = CompanyDirectory::fromJson(
        R"({"domain": "loopback", "feature_flags": 1024,
            "units": [{"id": "d1", "name": "Head Office"}],
            "users": [{"id": "u1", "account": "ann", "password": "demo", "name": "Ann", "unit": "d1"}]})",
        error);
    ASSERT_TRUE(company.has_value()) << error;
    CompanyMessagingServer server{*company};
    server.start();
    CompanyPeer peer(server.host(), server.port());
    const auto reply = peer.signIn("ann", "demo");
    ASSERT_EQ(reply.cmdStatus, 0);
    // The number from the JSON comes back as decimal text, like the other properties of a reply.
    EXPECT_EQ(reply.props.at("cflag"), "1024");
    EXPECT_EQ(reply.props.count("video_use"), 0u) << "no conference site, no calls";

    // With a conference site the company offers calls and meetings.
    server.setAnnouncedConferenceSite("http://127.0.0.1:1/site", "pw");
    // The offer is read from the sign-in reply, so a second peer has to sign in after the site is
    // set. The server keeps running in between: the setting applies to later sign-ins without a
    // restart.
    CompanyPeer withSite(server.host(), server.port());
    const auto offered = withSite.signIn("ann", "demo");
    ASSERT_EQ(offered.cmdStatus, 0);
    EXPECT_EQ(offered.props.at("video_use"), "1");
}

}  // namespace
