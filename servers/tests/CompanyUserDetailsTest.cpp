#include <gtest/gtest.h>

#include <string>

#include "IMSDK/utilites/XJCmdCode.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/company/CompanyMessagingServer.h"
#include "servers/company/UserDetailDocument.h"
#include "testing/messaging/CompanyPeer.h"

// Changes of user details on the company messaging server over real sockets: a user changes
// only their own, picks a main unit only among their own, a document out of bounds is refused,
// a refusal changes nothing, and what was kept is what a later detail request answers.
namespace {

using testkit::CompanyPeer;
using testkit::MessagingFrame;

constexpr const char* kAlice = "10001";
constexpr const char* kBob = "10002";

std::string item(const std::string& key, const std::string& value)
{
    return "<i s1=\"" + key + "\"><![CDATA[" + value + "]]></i>";
}

std::string document(const std::string& items) { return "<u>" + items + "</u>"; }

class CompanyUserDetailsTest : public testing::Test {
protected:
    static CompanyDirectory aliceInTwoUnits()
    {
        auto company = CompanyDirectory::builtIn();
        company.users.front().alsoIn = {"d120"};  // Sales, beside her main unit Engineering (d110)
        return company;
    }

    void SetUp() override
    {
        server.start();
        alice = signedIn("alice", "4");
        aliceOnPc = signedIn("alice", "1");
        bob = signedIn("bob", "4");
    }

    std::unique_ptr<CompanyPeer> signedIn(const std::string& account, const std::string& platform)
    {
        auto peer = std::make_unique<CompanyPeer>(server.host(), server.port());
        EXPECT_EQ(peer->signIn(account, "demo", "loopback", platform).cmdStatus, 0) << account;
        return peer;
    }

    // The reply to a change: "ok" or the error code; "none" without a reply.
    static std::string change(CompanyPeer& peer, const std::string& user, const std::string& details)
    {
        const auto reply = peer.ask(CompanyPeer::frame(XJCmdCode::CMD_SUI(), {user}, {}, details));
        if (!reply) return "none";
        return reply->cmdStatus == 0 ? "ok" : reply->params.at(0);
    }

    CompanyDirectory company = aliceInTwoUnits();
    CompanyMessagingServer server{company};
    std::unique_ptr<CompanyPeer> alice, aliceOnPc, bob;
};

TEST_F(CompanyUserDetailsTest, AnOwnChangeIsKeptAnsweredAndToldToTheUsersOtherDevices)
{
    const auto reply = alice->ask(CompanyPeer::frame(
        XJCmdCode::CMD_SUI(), {"10001"}, {},
        document(item("NAME", "Someone Else") + item("PIC", "/upload/a&b.png") + item("JOB", "Lead <3") +
                 item("DEPTID", "D120"))));
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(reply->cmdStatus, 0);
    EXPECT_EQ(reply->params.at(0), kAlice);
    EXPECT_NE(reply->content.find("s1=\"PIC\">/upload/a&amp;b.png<"), std::string::npos) << reply->content;

    // A later detail request, by anyone, answers the change; the name stays the directory's.
    EXPECT_EQ(bob->userDetail(kAlice, "JOB"), "Lead &lt;3");
    EXPECT_EQ(bob->userDetail(kAlice, "PIC"), "/upload/a&amp;b.png");
    EXPECT_EQ(bob->userDetail(kAlice, "DEPTID"), "d120");
    EXPECT_EQ(bob->userDetail(kAlice, "NAME"), "Alice Archer");

    // The other device is told, with the platform the change came from; the changing one is not.
    const auto told = aliceOnPc->next(XJCmdCode::CMD_NTE_PLATFORM_USERINFO(), 3000);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->params.at(0), kAlice);
    EXPECT_EQ(told->props.at("platform"), "4");
    EXPECT_NE(told->content.find("s1=\"JOB\">Lead &lt;3<"), std::string::npos);

    // The old main unit is still hers: she can go back to it.
    EXPECT_EQ(change(*alice, kAlice, document(item("DEPTID", "d110"))), "ok");
    EXPECT_EQ(bob->userDetail(kAlice, "DEPTID"), "d110");
    EXPECT_EQ(bob->userDetail(kAlice, "PIC"), "/upload/a&amp;b.png") << "fields not sent stay as they were";
}

TEST_F(CompanyUserDetailsTest, ARefusedChangeChangesNothing)
{
    const std::string job = item("JOB", "Changed");
    struct Case {
        const char* what;
        std::string user;
        std::string details;
        const char* code;
    };
    const Case cases[] = {
        {"another user's details", kBob, document(job), CompanyMessagingServer::ERR_REFUSED},
        {"a unit she is not in", kAlice, document(job + item("DEPTID", "d100")), CompanyMessagingServer::ERR_REFUSED},
        {"a unit that does not exist", kAlice, document(job + item("DEPTID", "nowhere")), CompanyMessagingServer::ERR_REFUSED},
        {"a key no user changes", kAlice, document(job + item("SECLEVEL", "9")), CompanyMessagingServer::ERR_BAD_REQUEST},
        {"not well formed", kAlice, "<u>" + job, CompanyMessagingServer::ERR_BAD_REQUEST},
        {"another element", kAlice, document(job + "<x s1=\"JOB\">y</x>"), CompanyMessagingServer::ERR_BAD_REQUEST},
        {"an item inside an item", kAlice, document("<i s1=\"JOB\">" + job + "</i>"), CompanyMessagingServer::ERR_BAD_REQUEST},
        {"an item without a key", kAlice, document(job + "<i>x</i>"), CompanyMessagingServer::ERR_BAD_REQUEST},
        {"a value too long", kAlice, document(job + item("NOTE", std::string(UserDetailDocument::LONGEST_VALUE + 1, 'n'))),
         CompanyMessagingServer::ERR_BAD_REQUEST},
        {"too many items", kAlice, [&] {
             std::string many;
             for (std::size_t n = 0; n < UserDetailDocument::MOST_ITEMS; ++n) many += item("NOTE", "n");
             return document(job + many);
         }(),
         CompanyMessagingServer::ERR_BAD_REQUEST},
        {"a document too long", kAlice,
         document(job + std::string(UserDetailDocument::LONGEST_DOCUMENT, ' ')), CompanyMessagingServer::ERR_BAD_REQUEST},
        {"entities that grow", kAlice,
         "<!DOCTYPE u [<!ENTITY a \"" + std::string(1000, 'a') + "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>" + document(job + "<i s1=\"NOTE\">&c;&c;</i>"),
         CompanyMessagingServer::ERR_BAD_REQUEST},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(change(*alice, each.user, each.details), each.code) << each.what;
    }
    EXPECT_EQ(bob->userDetail(kAlice, "JOB"), "Engineer");
    EXPECT_EQ(bob->userDetail(kAlice, "DEPTID"), "d110");
    EXPECT_EQ(alice->userDetail(kBob, "JOB"), "Engineer");
    // A notice would have come before this reply on the other device's connection.
    EXPECT_EQ(aliceOnPc->userDetail(kAlice, "JOB"), "Engineer");
    EXPECT_FALSE(aliceOnPc->next(XJCmdCode::CMD_NTE_PLATFORM_USERINFO(), 0).has_value());
}

TEST_F(CompanyUserDetailsTest, AUserOfTwoUnitsIsListedInBoth)
{
    alice->send(CompanyPeer::frame(XJCmdCode::CMD_GAO(), {"0", "0"}));
    const auto tree = alice->next(XJCmdCode::CMD_NTE_GAO(), 3000);
    ASSERT_TRUE(tree.has_value());
    std::size_t listed = 0;
    for (auto at = tree->content.find("<u s1=\"10001\""); at != std::string::npos;
         at = tree->content.find("<u s1=\"10001\"", at + 1)) {
        ++listed;
    }
    EXPECT_EQ(listed, 2u);
}

}  // namespace
