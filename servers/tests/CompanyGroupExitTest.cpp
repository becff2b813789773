/*
 * Several signed-in peers talk to one messaging server, each sending a request frame and waiting
 * for its reply, while notices caused by the others are read apart with next(). The built-in
 * company supplies the accounts and the group g200, owned by alice (10001) with bob (10002) and
 * carol (10003) as members. Effects are mostly checked by asking the server again as another
 * member, so a request that was merely answered does not pass for one that was carried out.
 */
#include <gtest/gtest.h>

#include "IMSDK/utilites/XJCmdCode.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/company/CompanyMessagingServer.h"
#include "servers/tests/CompanyMessagingFixture.h"
#include "testing/messaging/CompanyPeer.h"

// Leaving groups, discussions and mute flags on the company messaging server, over real sockets:
// every right comes from what the server stores, and the other members are told.
namespace {

using testkit::CompanyPeer;
using testkit::MessagingFrame;

// Given when the group exists but the user lacks the right; a group that does not exist gives
// ERR_NOT_FOUND, and the tests hold the two apart.
constexpr const char* kRefused = CompanyMessagingServer::ERR_REFUSED;

class CompanyGroupExitTest : public CompanyMessagingFixture {
protected:
    // The reply's error code, or "" for an accepted request.
    static std::string refusal(const std::optional<MessagingFrame>& reply) {
        // A lost reply becomes a text of its own, equal neither to "" nor to a server's code, so
        // it fails both kinds of check without reading an empty optional.
        if (!reply) return "no reply";
        return reply->cmdStatus == 0 ? "" : reply->params.at(0);
    }

    static std::optional<MessagingFrame> quit(CompanyPeer& peer, const std::string& group) {
        return peer.ask(CompanyPeer::frame(XJCmdCode::CMD_GET(), {group, "Loopback Team"}));
    }

    static std::optional<MessagingFrame> members(CompanyPeer& peer, const std::string& group) {
        return peer.ask(CompanyPeer::frame(XJCmdCode::CMD_GLU(), {group}));
    }

    // A group or discussion request naming users as the client does ("id;name" entries).
    static MessagingFrame naming(int16_t code, std::vector<std::string> params, const std::vector<std::string>& users) {
        std::string entries;
        // The id stands for the name as well: users 10002 and 10003 become
        // "10002;10002|10003;10003".
        for (const auto& user : users) entries += (entries.empty() ? "" : "|") + user + ";" + user;
        return CompanyPeer::frame(code, std::move(params), {{"ssids", "LOOPBACK"}, {"ssid1_userinfos", entries}});
    }
};

TEST_F(CompanyGroupExitTest, AMemberQuitsAndTheOthersAreToldAndNoLongerListThem) {
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");
    // A second connection on bob's account, open beside the first, so that what the server tells
    // the leaver's other sessions can be seen.
    CompanyPeer bobsDesktop(server.host(), server.port());
    ASSERT_EQ(bobsDesktop.signIn("bob", "demo", "loopback", "1").cmdStatus, 0);

    const auto left = quit(*bob, "G200");
    ASSERT_EQ(refusal(left), "");
    // The request named "G200" and the answer names "g200": the server folds the id and replies
    // with the stored form.
    EXPECT_EQ(left->params, (std::vector<std::string>{"g200", "Loopback Team"}));

    const auto told = alice->next(XJCmdCode::CMD_NTE_GROUP());
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->params.at(0), "ERA");
    EXPECT_EQ(told->params.at(1), "g200");
    EXPECT_EQ(told->props.at("ssid1_userinfos"), "10002;Bob Baker");
    // Bob's other device drops the group.
    const auto dropped = bobsDesktop.next(XJCmdCode::CMD_NTE_GROUP());
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(dropped->params.at(0), "NRA");

    const auto listed = members(*alice, "g200");
    ASSERT_EQ(refusal(listed), "");
    // Looking for carol's id as well keeps an empty list from passing as one that merely lacks
    // bob.
    EXPECT_EQ(listed->content.find("10002"), std::string::npos);
    EXPECT_NE(listed->content.find("10003"), std::string::npos);
    // No longer a member: neither the list nor a second quit is his.
    EXPECT_EQ(refusal(members(*bob, "g200")), kRefused);
    EXPECT_EQ(refusal(quit(*bob, "g200")), kRefused);
    // Carol was offline: the notice waits for her next fetch.
    EXPECT_EQ(server.pendingFor("10003"), 1u);
}

TEST_F(CompanyGroupExitTest, OnlyTheStoredOwnerDismissesAndTheOwnerCannotSimplyQuit) {
    auto alice = signedIn("alice");  // the owner of g200
    auto bob = signedIn("bob");
    const auto dismiss = [](CompanyPeer& peer, const std::string& group) {
        return peer.ask(CompanyPeer::frame(XJCmdCode::CMD_GDT(), {group, "Loopback Team"}));
    };
    // The refusals come first, and bob's listing after them shows the group still whole before its
    // owner dismisses it.
    EXPECT_EQ(refusal(quit(*alice, "g200")), kRefused);
    EXPECT_EQ(refusal(dismiss(*bob, "g200")), kRefused);
    EXPECT_EQ(refusal(dismiss(*alice, "g999")), CompanyMessagingServer::ERR_NOT_FOUND);
    EXPECT_EQ(refusal(members(*bob, "g200")), "");  // nothing changed

    ASSERT_EQ(refusal(dismiss(*alice, "g200")), "");
    const auto told = bob->next(XJCmdCode::CMD_NTE_GROUP());
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->params.at(0), "EGF");
    EXPECT_EQ(told->params.at(1), "g200");
    const auto list = bob->ask(CompanyPeer::frame(XJCmdCode::CMD_GLT(), {}));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->content.find("g200"), std::string::npos);
    // Even the former owner now gets "not found" and not "refused", since the group itself is
    // gone. A member who quit a group that lives on is refused instead.
    EXPECT_EQ(refusal(members(*alice, "g200")), CompanyMessagingServer::ERR_NOT_FOUND);
}

TEST_F(CompanyGroupExitTest, ADiscussionIsLeftByItsMembersEvenItsStarterAndNeverDismissed) {
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");
    auto carol = signedIn("carol");
    const auto created = alice->ask(naming(XJCmdCode::CMD_GCT(), {"2", "Alice、Bob、Carol"}, {"10002", "10003"}));
    ASSERT_EQ(refusal(created), "");
    // The server chooses the discussion's id and returns it as the third parameter. Alice names
    // only the two others, yet is a member herself, as her quitting below shows.
    const std::string id = created->params.at(2);
    EXPECT_EQ(refusal(alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GDT(), {id, "x"}))), kRefused);

    // The starter of a discussion may leave it; it ends with its last member.
    EXPECT_EQ(refusal(quit(*alice, id)), "");
    std::optional<MessagingFrame> told;
    // Bob may have other notices queued before this one, so they are skipped until the one about a
    // leaver comes. The loop also ends when next() gives nothing, which the assertion after it
    // catches.
    do {
        told = bob->next(XJCmdCode::CMD_NTE_GROUP());
    } while (told && told->params.at(0) != "ERA");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->props.at("ssid1_userinfos"), "10001;Alice Archer");
    EXPECT_EQ(refusal(quit(*bob, id)), "");
    // With one member left the discussion still answers; only after carol's own exit is it not
    // found.
    EXPECT_EQ(refusal(members(*carol, id)), "");
    EXPECT_EQ(refusal(quit(*carol, id)), "");
    EXPECT_EQ(refusal(members(*carol, id)), CompanyMessagingServer::ERR_NOT_FOUND);
}

TEST_F(CompanyGroupExitTest, MuteFlagsAreEachMembersOwn) {
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");
    const auto set = [](CompanyPeer& peer, const std::string& data) {
        return peer.ask(CompanyPeer::frame(XJCmdCode::CMD_GSMF(), {}, {{"data", data}}));
    };
    const auto flags = [](CompanyPeer& peer) {
        const auto reply = peer.ask(CompanyPeer::frame(XJCmdCode::CMD_GGMF(), {}, {{"data", "g200"}}));
        return reply ? reply->props.at("data") : std::string("no reply");
    };
    ASSERT_EQ(refusal(set(*alice, "g200;1")), "");
    EXPECT_EQ(flags(*alice), "g200;1");
    EXPECT_EQ(flags(*bob), "g200;0");
    // Alice is a member and g200 exists, so it is the value 7 that is refused. The last check of
    // this test finds her flag still 1, untouched by this request and by bob's leaving.
    EXPECT_EQ(refusal(set(*alice, "g200;7")), kRefused);
    EXPECT_EQ(refusal(set(*alice, "g999;1")), CompanyMessagingServer::ERR_NOT_FOUND);
    ASSERT_EQ(refusal(quit(*bob, "g200")), "");
    EXPECT_EQ(refusal(set(*bob, "g200;1")), kRefused);
    EXPECT_EQ(flags(*alice), "g200;1");
}

}  // namespace
