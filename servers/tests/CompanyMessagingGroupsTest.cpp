/*
 * Changes groups as one user and looks at the effect as another: the request's status tells
 * whether it was allowed, the member list shows the stored result, and the notices show who was
 * told. Three users stay signed in during each test, and a peer's notices are read in the order in
 * which the changes were made, so a test has to read past earlier ones to reach a later one. In
 * the built-in group g200 alice is the owner and bob and carol are plain members.
 */
#include <gtest/gtest.h>

#include "IMSDK/utilites/XJCmdCode.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/company/CompanyMessagingServer.h"
#include "servers/tests/CompanyMessagingFixture.h"
#include "testing/messaging/CompanyPeer.h"

// Group changes on the company messaging server over real sockets: each is allowed only to
// whom the server's own records allow it, a refusal changes nothing, and the other members
// are told of what changed.
namespace {

using testkit::CompanyPeer;
using testkit::MessagingFrame;

class CompanyMessagingGroupsTest : public CompanyMessagingFixture {
protected:
    // The base class starts the server and has to run first, since signing in connects to its
    // port.
    void SetUp() override
    {
        CompanyMessagingFixture::SetUp();
        alice = signedIn("alice");
        bob = signedIn("bob");
        carol = signedIn("carol");
    }

    // The status of the reply, 0 accepted; -1 without a reply.
    static int statusOf(CompanyPeer& peer, MessagingFrame request)
    {
        const auto reply = peer.ask(std::move(request));
        return reply ? reply->cmdStatus : -1;
    }

    // Builds a request that names people. Entries are separated by "|", each an id with an
    // optional name after ";", as in "10002;Bob|99999;Nobody" or just "10002".
    static MessagingFrame users(int16_t code, std::vector<std::string> params, const std::string& entries)
    {
        return CompanyPeer::frame(code, std::move(params), {{"ssids", "LOOPBACK"}, {"ssid1_userinfos", entries}});
    }

    // The members and their roles as the member list gives them: "id:role" joined by spaces.
    std::string members(CompanyPeer& peer, const std::string& group)
    {
        const auto reply = peer.ask(CompanyPeer::frame(XJCmdCode::CMD_GLU(), {group}));
        // A missing reply also counts as "refused" here, unlike in statusOf.
        if (!reply || reply->cmdStatus != 0) return "refused";
        std::string listed;
        // Each s1=" opens one member. The id starts four characters further on and runs to the
        // next quote; the role is the single character after the next n4=". An entry with
        // s1="10002" and n4="1" gives "10002:1". The search resumes one character past the last
        // hit so that it moves on.
        for (std::size_t at = reply->content.find("s1=\""); at != std::string::npos;
             at = reply->content.find("s1=\"", at + 1)) {
            const auto id = reply->content.substr(at + 4, reply->content.find('"', at + 4) - at - 4);
            const auto role = reply->content.find("n4=\"", at) + 4;
            listed += (listed.empty() ? "" : " ") + id + ":" + reply->content.substr(role, 1);
        }
        return listed;
    }

    // The sub-type of the next group notice the peer gets.
    static std::string nextGroupNotice(CompanyPeer& peer)
    {
        // Gives the kind and the group id, such as "EGM g200", or "none" if no group notice comes
        // within the wait. Each call takes one notice off the peer.
        const auto notice = peer.next(XJCmdCode::CMD_NTE_GROUP(), 3000);
        return notice ? notice->params.at(0) + " " + notice->params.at(1) : "none";
    }

    // Members of the derived class are destroyed before those of the base, so these connections
    // close while the fixture's server still exists.
    std::unique_ptr<CompanyPeer> alice, bob, carol;
};

TEST_F(CompanyMessagingGroupsTest, ACreatedGroupHoldsTheCreatorAndTheNamedPeopleOfTheCompanyWhoAreTold)
{
    // The list mixes a colleague, an unknown id and the creator herself: the unknown one is
    // dropped, and alice is listed once.
    const auto created = alice->ask(users(XJCmdCode::CMD_GCT(), {"0", "Launch"}, "10002;Bob|99999;Nobody|10001;Alice"));
    ASSERT_TRUE(created.has_value());
    ASSERT_EQ(created->cmdStatus, 0);
    const std::string id = created->params.at(2);
    EXPECT_EQ(created->params.at(1), "Launch");
    EXPECT_EQ(members(*alice, id), "10001:0 10002:0") << "unknown ids are left out";
    // Ownership has to be read from owid. The member list gives role 0 to the owner and to plain
    // members alike, and 1 to administrators.
    const auto details = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GGI(), {id}));
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->props.at("owid"), "10001") << "the creator owns it";
    EXPECT_EQ(nextGroupNotice(*bob), "NUA " + id);
    EXPECT_EQ(members(*carol, id), "refused") << "only members read the list";

    // A group needs a name and a known kind.
    EXPECT_EQ(statusOf(*alice, users(XJCmdCode::CMD_GCT(), {"0", ""}, "10002;Bob")), 1);
    // The first parameter is the kind of group. 0 is used above and 2 makes a discussion in the
    // last test; 3 is refused although the name is valid.
    EXPECT_EQ(statusOf(*alice, users(XJCmdCode::CMD_GCT(), {"3", "Friends"}, "10002;Bob")), 1);
}

TEST_F(CompanyMessagingGroupsTest, OnlyTheOwnerRenamesDescribesAndNamesAdministrators)
{
    // g200: alice owns it, bob and carol are members.
    EXPECT_EQ(statusOf(*bob, CompanyPeer::frame(XJCmdCode::CMD_GMF(), {"g200", "Mine"})), 1);
    EXPECT_EQ(statusOf(*bob, CompanyPeer::frame(XJCmdCode::CMD_GST(), {"g200", "Mine", "1000", "0"}, {{"DESC", "x"}})), 1);
    EXPECT_EQ(statusOf(*bob, CompanyPeer::frame(XJCmdCode::CMD_GSM(), {"g200", "1"}, {{"users", "10002"}})), 1);
    // After three refused requests from bob the roles are still those the group began with.
    EXPECT_EQ(members(*alice, "g200"), "10001:0 10002:0 10003:0");

    EXPECT_EQ(statusOf(*alice, CompanyPeer::frame(XJCmdCode::CMD_GMF(), {"g200", "Renamed"})), 0);
    EXPECT_EQ(nextGroupNotice(*bob), "EGM g200");
    const auto details = bob->ask(CompanyPeer::frame(XJCmdCode::CMD_GGI(), {"g200"}));
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->params.at(1), "Renamed");

    const auto named = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GSM(), {"g200", "1"}, {{"users", "10002"}}));
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->cmdStatus, 0);
    EXPECT_EQ(named->params.at(1), "1");
    // Carol has read nothing so far, so the notice of the rename comes first and that of the new
    // administrator second.
    EXPECT_EQ(nextGroupNotice(*carol), "EGM g200");
    EXPECT_EQ(nextGroupNotice(*carol), "NRO g200");
    EXPECT_EQ(members(*alice, "g200"), "10001:0 10002:1 10003:0");
    // Not the owner and not a stranger.
    EXPECT_EQ(statusOf(*alice, CompanyPeer::frame(XJCmdCode::CMD_GSM(), {"g200", "1"}, {{"users", "10001"}})), 1);
    EXPECT_EQ(statusOf(*alice, CompanyPeer::frame(XJCmdCode::CMD_GSM(), {"g200", "1"}, {{"users", "99999"}})), 1);
}

TEST_F(CompanyMessagingGroupsTest, RemovingFollowsTheRolesAndTellsBothSides)
{
    // A plain member removes nobody.
    EXPECT_EQ(statusOf(*carol, users(XJCmdCode::CMD_GRU(), {"g200", "Loopback Team"}, "10002")), 1);
    // Makes both bob and carol administrators with one request, which sets up the two refusals
    // below.
    ASSERT_EQ(statusOf(*alice, CompanyPeer::frame(XJCmdCode::CMD_GSM(), {"g200", "1"}, {{"users", "10002|10003"}})), 0);
    // An administrator removes neither the owner nor another administrator of a group.
    EXPECT_EQ(statusOf(*bob, users(XJCmdCode::CMD_GRU(), {"g200", "Loopback Team"}, "10001")), 1);
    EXPECT_EQ(statusOf(*bob, users(XJCmdCode::CMD_GRU(), {"g200", "Loopback Team"}, "10003")), 1);
    EXPECT_EQ(members(*alice, "g200"), "10001:0 10002:1 10003:1");

    // The owner removes anyone else; the removed one and the rest are told.
    EXPECT_EQ(statusOf(*alice, users(XJCmdCode::CMD_GRU(), {"g200", "Loopback Team"}, "10003")), 0);
    EXPECT_EQ(members(*alice, "g200"), "10001:0 10002:1");
    // Bob still has the notice of the new administrators unread; the one about carol's removal
    // comes after it.
    EXPECT_EQ(nextGroupNotice(*bob), "NRO g200");
    EXPECT_EQ(nextGroupNotice(*bob), "ERA g200");
    // Carol was among those named administrator, so a notice of that may come before the one of
    // her removal. One such notice is skipped.
    std::string carolHeard = nextGroupNotice(*carol);
    if (carolHeard == "NRO g200") carolHeard = nextGroupNotice(*carol);
    EXPECT_EQ(carolHeard, "NRA g200");
    // Losing membership takes away the right to read the list at once, although carol's connection
    // is the same.
    EXPECT_EQ(members(*carol, "g200"), "refused");

    // Adding is for the owner and administrators of a group.
    EXPECT_EQ(statusOf(*bob, users(XJCmdCode::CMD_GIU(), {"g200", "Loopback Team"}, "10003;Carol Chen")), 0);
    // Carol comes back with role 0: being added again does not restore the administrator role she
    // had before her removal.
    EXPECT_EQ(members(*alice, "g200"), "10001:0 10002:1 10003:0");
}

TEST_F(CompanyMessagingGroupsTest, TheOwnerHandsTheGroupToAMemberAndLosesTheRights)
{
    EXPECT_EQ(statusOf(*bob, CompanyPeer::frame(XJCmdCode::CMD_GUO(), {"g200"}, {{"OwID", "10002"}})), 1);
    // The new owner has to be a member; 99999 is not one.
    EXPECT_EQ(statusOf(*alice, CompanyPeer::frame(XJCmdCode::CMD_GUO(), {"g200"}, {{"OwID", "99999"}})), 1);
    const auto moved = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GUO(), {"g200"}, {{"OwID", "10002"}}));
    ASSERT_TRUE(moved.has_value());
    ASSERT_EQ(moved->cmdStatus, 0);
    EXPECT_EQ(moved->params.at(1), "10002");
    EXPECT_EQ(nextGroupNotice(*carol), "EGT g200");
    // The rights move with the ownership: the former owner is refused the rename that the new
    // owner is allowed on the next line.
    EXPECT_EQ(statusOf(*alice, CompanyPeer::frame(XJCmdCode::CMD_GMF(), {"g200", "Mine again"})), 1);
    EXPECT_EQ(statusOf(*bob, CompanyPeer::frame(XJCmdCode::CMD_GMF(), {"g200", "Bob's"})), 0);
}

TEST_F(CompanyMessagingGroupsTest, AMemberSetsOnlyTheirOwnNicknameAndEveryMemberNamesADiscussion)
{
    EXPECT_EQ(statusOf(*bob, CompanyPeer::frame(XJCmdCode::CMD_GSMN(), {"g200", "10003", "Cee"})), 1);
    EXPECT_EQ(statusOf(*bob, CompanyPeer::frame(XJCmdCode::CMD_GSMN(), {"g200", "10002", "Bobby"})), 0);
    EXPECT_EQ(nextGroupNotice(*alice), "NNN g200");
    const auto list = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GLU(), {"g200"}));
    ASSERT_TRUE(list.has_value());
    // The nickname is the member's s3 in the list.
    EXPECT_NE(list->content.find("s3=\"Bobby\""), std::string::npos);

    const auto created = alice->ask(users(XJCmdCode::CMD_GCT(), {"2", "Chat"}, "10002;Bob"));
    ASSERT_TRUE(created.has_value());
    const std::string id = created->params.at(2);
    // Bob did not create this discussion and holds no special role in it; being a member is enough
    // to rename it. Carol, who is not in it, is refused.
    EXPECT_EQ(statusOf(*bob, CompanyPeer::frame(XJCmdCode::CMD_GMF(), {id, "Our chat"})), 0);
    EXPECT_EQ(statusOf(*carol, CompanyPeer::frame(XJCmdCode::CMD_GMF(), {id, "Not mine"})), 1);
    EXPECT_EQ(statusOf(*alice, CompanyPeer::frame(XJCmdCode::CMD_GSM(), {id, "1"}, {{"users", "10002"}})), 1)
        << "a discussion has no administrators";
}

}  // namespace
