#include <gtest/gtest.h>

#include "IMSDK/utilites/XJCmdCode.h"
#include "servers/company/CompanyMessagingServer.h"
#include "servers/tests/CompanyMessagingFixture.h"
#include "testing/messaging/CompanyPeer.h"

// Calls and meeting invitations through the company messaging server, over real sockets: each
// reaches the company's users it names, with who sent it and when, and nobody else.
namespace {

using testkit::CompanyPeer;
using testkit::MessagingFrame;

class CompanyMessagingCallsTest : public CompanyMessagingFixture {};

TEST_F(CompanyMessagingCallsTest, AMeetingInvitationReachesEachInviteeOfTheCompanyOnly) {
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");
    auto carol = signedIn("carol");
    const auto sent = alice->ask(CompanyPeer::frame(
        XJCmdCode::CMD_AV_MEETING(), {"MeetReq", "guid-1", "LOOPBACK;LOOPBACK;LOOPBACK", "10002;10003;99999", "Bob;Carol;X"},
        {{"deviceType", "3;3;3"}, {"subject", "Weekly review"}, {"extData", "1760000000000000"}}, "80001;246810"));
    ASSERT_TRUE(sent.has_value());
    ASSERT_EQ(sent->cmdStatus, 0);
    EXPECT_EQ(sent->params.at(1), "guid-1");

    for (CompanyPeer* invitee : {bob.get(), carol.get()}) {
        const auto invitation = invitee->next(XJCmdCode::CMD_NTE_AV_MEETING());
        ASSERT_TRUE(invitation.has_value());
        // Command name, guid, server, sender and sender's name, platform, time.
        EXPECT_EQ(invitation->params.at(0), "MeetReq");
        EXPECT_EQ(invitation->params.at(1), "guid-1");
        EXPECT_EQ(invitation->params.at(3), "10001");
        EXPECT_EQ(invitation->params.at(4), "Alice Archer");
        EXPECT_EQ(invitation->params.at(5), "4");
        EXPECT_FALSE(invitation->params.at(6).empty());
        EXPECT_EQ(invitation->props.at("subject"), "Weekly review");
        EXPECT_EQ(invitation->props.at("extdata"), "1760000000000000");
        EXPECT_EQ(invitation->content, "80001;246810");
    }
    // Nobody outside the company is kept anything, and the inviter is not invited.
    EXPECT_EQ(server.pendingFor("99999"), 0u);
    EXPECT_FALSE(alice->next(XJCmdCode::CMD_NTE_AV_MEETING(), 200).has_value());
}

TEST_F(CompanyMessagingCallsTest, ACallIsAskedAndAnsweredAndTheCalleesOtherDevicesLearnOfTheAnswer) {
    auto alice = signedIn("alice");
    auto bob = signedIn("bob");
    CompanyPeer bobsDesktop(server.host(), server.port());
    ASSERT_EQ(bobsDesktop.signIn("bob", "demo", "loopback", "1").cmdStatus, 0);

    const auto asked = alice->ask(
        CompanyPeer::frame(XJCmdCode::CMD_AV_SREQ(), {"VideoReq", "call-1", "LOOPBACK", "10002"}, {{"subject", "call"}},
                           "80002;1357"));
    ASSERT_TRUE(asked.has_value());
    ASSERT_EQ(asked->cmdStatus, 0);
    const auto ringing = bob->next(XJCmdCode::CMD_NTE_AV_SREQ());
    ASSERT_TRUE(ringing.has_value());
    EXPECT_EQ(ringing->params.at(0), "VideoReq");
    EXPECT_EQ(ringing->params.at(3), "10001");
    EXPECT_EQ(ringing->content, "80002;1357");

    // Bob is busy: alice hears so, with his reason; his desktop stops ringing.
    const auto answered = bob->ask(CompanyPeer::frame(XJCmdCode::CMD_AV_SRET(),
                                                      {"VideoReq", "call-1", "LOOPBACK", "10001", "4", "2"},
                                                      {{"subject", "call"}, {"reason", "busy"}}, "80002;1357"));
    ASSERT_TRUE(answered.has_value());
    ASSERT_EQ(answered->cmdStatus, 0);
    const auto answer = alice->next(XJCmdCode::CMD_NTE_AV_SRET());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->params.at(1), "call-1");
    EXPECT_EQ(answer->params.at(3), "10002");
    EXPECT_EQ(answer->params.at(7), "2");
    EXPECT_EQ(answer->props.at("reason"), "busy");
    const auto elsewhere = bobsDesktop.next(XJCmdCode::CMD_NTE_AV_PLATFORM_RET());
    ASSERT_TRUE(elsewhere.has_value());
    EXPECT_EQ(elsewhere->params.at(1), "call-1");
    EXPECT_EQ(elsewhere->params.at(4), "2");

    // A call to someone the company does not have is refused.
    const auto nobody = alice->ask(
        CompanyPeer::frame(XJCmdCode::CMD_AV_SREQ(), {"AudioReq", "call-2", "LOOPBACK", "99999"}, {}, "80003;1"));
    ASSERT_TRUE(nobody.has_value());
    EXPECT_NE(nobody->cmdStatus, 0);
}

}  // namespace
