// The host's road to a new meeting through the app's screens, over real sockets against the
// loopback company in this process: alice's app signed in on its login board, bob and carol
// signed in as plain messaging clients that see what the company relays to them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>

#include "DEVoviVIRER/src/conf/ui/vc/ConferenceViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/AppLoginSession.h"
#include "ZULPro/app/ConferenceScreen.h"
#include "ZULPro/app/MeetingCreationRoad.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/ui/UIScreen.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"

namespace meeting_creation_road_test {

using testing::HasSubstr;

// Each screen, the site's answer or the company's relay, on a loaded machine.
constexpr MeetingCreationRoad::Bound kStepBound = std::chrono::seconds(90);
const char* const kTopic = "Loopback review";

bool runUntil(const std::function<bool()>& done) { return oskit::RunLoop::main().runUntil(done, kStepBound); }

class MeetingCreationRoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        for (auto& [peer, account] : {std::pair{&bob, "bob"}, std::pair{&carol, "carol"}}) {
            peer->emplace(company.host(), company.port());
            ASSERT_EQ((*peer)->signIn(account, "demo", company.directory().domain).cmdStatus, 0) << account;
        }
        ASSERT_TRUE(session.signIn({company.directory().domain, company.host(), company.port(), "alice", "demo"}));
    }

    void TearDown() override
    {
        // The meeting ends before the app does, as the host ends it from the screen's settings panel.
        if (ConferenceScreen::shown()) {
            EXPECT_TRUE(ConferenceScreen::leave(true, std::chrono::seconds(60)));
        }
    }

    // The meeting invitation the company relayed to the peer, once it came.
    static std::optional<testkit::MessagingFrame> invitationTo(testkit::CompanyPeer& peer)
    {
        std::optional<testkit::MessagingFrame> invitation;
        runUntil([&] { return (invitation = peer.next(XJCmdCode::CMD_NTE_AV_MEETING(), 10)).has_value(); });
        return invitation;
    }

    LoopbackCompany company;
    std::optional<testkit::CompanyPeer> bob, carol;
    AppLoginSession session;
};

TEST_F(MeetingCreationRoadTest, TheHostCreatesAMeetingFromTheAppsPageAndInvitesByTickingThePicker)
{
    MeetingCreationRoad road;
    ASSERT_TRUE(road.create(kTopic, {"10002", "10003"}, kStepBound)) << road.failedStep();
    EXPECT_EQ(road.failedStep(), "");

    // The kit's screen over the app's root, the phone turned to landscape for it.
    auto* reveal = dynamic_cast<TBRevealViewController*>(AppBoard_iPhone::sharedInstance()->presentedViewController().get());
    ASSERT_NE(reveal, nullptr);
    EXPECT_NE(dynamic_cast<ConferenceViewController*>(reveal->frontViewController().get()), nullptr);
    const auto screen = oskit::ui::UIScreen::mainScreen().bounds().size;
    EXPECT_GT(screen.width, screen.height);

    // The form stored the meeting the site created for alice, with both invitees.
    const auto stored = road.awaitStoredMeeting(kStepBound);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(std::regex_match(stored->meetingID, std::regex("[0-9]+"))) << stored->meetingID;
    EXPECT_TRUE(std::regex_match(stored->meetingPwd, std::regex("[0-9]{6}"))) << stored->meetingPwd;
    EXPECT_EQ(stored->cmdName, "MeetReq");
    EXPECT_EQ(stored->subject, kTopic);
    EXPECT_EQ(stored->receiveUsers, "10002;10003");
    bool createdAtTheSite = false;
    for (const auto& request : company.conferenceSite().requests()) {
        if (request.operation != "createConference") continue;
        const auto topic = oskit::Base64::decode(request.parameters.at("meetingTopic"));
        createdAtTheSite = createdAtTheSite ||
                           (topic == kTopic && request.parameters.at("meetingPwd") == stored->meetingPwd);
    }
    EXPECT_TRUE(createdAtTheSite);

    // The host is in the meeting the screen created.
    EXPECT_TRUE(runUntil([] {
        return ZAVudeRiv::shareInstance().confUIbuiness().joinConfStatus() == TBUIConfModuleKitImpl::kInConf;
    }));

    // The company relayed the invitation, naming the meeting and its password, to each invitee.
    for (auto* peer : {&*bob, &*carol}) {
        const auto invitation = invitationTo(*peer);
        ASSERT_TRUE(invitation.has_value());
        EXPECT_THAT(invitation->content, HasSubstr(stored->meetingID + ";" + stored->meetingPwd));
    }
}

TEST_F(MeetingCreationRoadTest, AnInviteeMissingFromThePickerStopsTheRoadBeforeAnythingIsCreated)
{
    MeetingCreationRoad road;
    EXPECT_FALSE(road.create(kTopic, {"10002", "99999"}, kStepBound));
    EXPECT_EQ(road.failedStep(), "the invitee 99999 in the contact picker");
    EXPECT_EQ(ConferenceScreen::shown(), nullptr);
    EXPECT_EQ(road.awaitStoredMeeting(std::chrono::milliseconds(0)), nullptr);
    for (const auto& request : company.conferenceSite().requests()) EXPECT_NE(request.operation, "createConference");
}

}  // namespace meeting_creation_road_test
