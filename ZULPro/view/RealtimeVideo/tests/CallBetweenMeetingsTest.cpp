// A call placed between two meetings: alice joins a meeting from its details through the UI kit,
// leaves it, places a call that she cancels while its conference is still being made, and then
// joins a second meeting from its details. The call let the conference kit go; the second meeting
// still readies it and reports its join to the details board. The company's conference site sits
// behind a gate that holds its answers while the test wants the conference not yet made.
#include <gtest/gtest.h>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConferenceViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZULPro/view/Meeting/ConfCommands.h"
#include "ZULPro/view/Meeting/MeetingDetailBoard_iPhone.h"
#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"
#include "ZULPro/view/RealtimeVideo/tests/CallScreenFixture.h"
#include "oskit/board/Board.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/conference/SiteGate.h"

namespace call_between_meetings_test {

using call_screen_test::CallScreenFixture;

class CallBetweenMeetingsTest : public CallScreenFixture {
protected:
    void SetUp() override
    {
        CallScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        gate = std::make_unique<SiteGate>(company.conferenceSite().port());
        // The site answers those who name the gate as the site.
        company.conferenceSite().setSiteKey(gate->siteName());
        LoginModel::sharedInstance()->loginInfo()->setVideo_tq_key(gate->siteName());
        oskit::UserDefaults::standard()->setString(ConfCommands::kAppPasswordSetting,
                                                   company.directory().conferenceSitePassword);
        stack = oskit::board::BoardStack::stackWithFirstBoard(oskit::board::Board::board());
        presenter = stack;
        window->setRootViewController(stack);
        advance(0);
    }

    void TearDown() override
    {
        if (stack && stack->presentedViewController()) stack->dismissViewControllerAnimated_completion(false);
        oskit::MainQueue::runUntilIdle();
        DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
        if (kit.bInitModule()) kit.destroyModule();
        CallScreenFixture::TearDown();
        gate.reset();
    }

    MeetingModel meetingOnTheSite(uint32_t meetingId, const std::string& topic)
    {
        MeetingSite::Meeting meeting;
        meeting.meetingId = meetingId;
        meeting.key = "key" + std::to_string(meetingId);
        meeting.servers = company.meetingServers().OpenMeeting(meeting.siteId, meeting.meetingId, meeting.key);
        meeting.topic = topic;
        company.conferenceSite().addMeeting(meeting, "135790");
        MeetingModel record;
        record.guid = "g" + std::to_string(meetingId);
        record.cmdName = "MeetReq";
        record.meetingID = std::to_string(meetingId);
        record.meetingPwd = "135790";
        record.subject = topic;
        return record;
    }

    // Joins the meeting from its details as the user would; true once the kit reported the join
    // to the details board (which then lets the in-call flag go).
    bool joinFromDetails(const MeetingModel& record)
    {
        auto details = oskit::board::Board::board<MeetingDetailBoard_iPhone>();
        details->setMeetingModel(std::make_shared<MeetingModel>(record));
        stack->pushBoard_animated(details, false);
        advance(0);
        details->joinMeeting();
        if (!root->inCall) return false;
        // Bounded in the meeting's own time: a kit that never answers shows as a failure here.
        for (int step = 0; step < 1500 && root->inCall; ++step) {
            oskit::MainQueue::runLoop().runUntil([&] { return !root->inCall; }, std::chrono::milliseconds(10));
            advance(20);
        }
        return !root->inCall;
    }

    ConferenceViewController* conferenceScreen() const
    {
        auto* container = dynamic_cast<TBRevealViewController*>(stack->presentedViewController().get());
        return container ? dynamic_cast<ConferenceViewController*>(container->frontViewController().get()) : nullptr;
    }

    std::unique_ptr<SiteGate> gate;
    std::shared_ptr<oskit::board::BoardStack> stack;
};

TEST_F(CallBetweenMeetingsTest, AMeetingAfterACallCancelledWhileItsConferenceWasMadeStillJoins)
{
    oskit::NotificationRecorder joined("joinConfSucess");
    ASSERT_TRUE(joinFromDetails(meetingOnTheSite(71001, "First")));
    ASSERT_EQ(joined.count("joinConfSucess"), 1u);
    // The user leaves the first meeting from its screen.
    ASSERT_NE(conferenceScreen(), nullptr);
    conferenceScreen()->ConfAlertMoudleSink_ExitConf();
    ASSERT_TRUE(runUntil([&] { return !DEVoviVIRER::shareInstance().bHasShowUI(); }));
    stack->popBoardAnimated(false);
    advance(0);

    // The call: its conference is asked for and the user cancels before the site has made it.
    gate->setOpen(false);
    const int asked = gate->arrived();
    present(RealtimeVideoViewController::MODE_VIDEO, true);
    ASSERT_TRUE(runUntil([&] { return gate->arrived() > asked; }));
    ASSERT_TRUE(oskit::ui::UITestDriver::tap(*screen->toolBar()->cancel()));
    advance(3100);
    EXPECT_EQ(records(), std::vector<std::string>{"out Cancelled"});
    gate->setOpen(true);
    // The conference made after all is let go, and the kit with it.
    ASSERT_TRUE(runUntil([&] { return !ZAVudeRiv::shareInstance().confUIbuiness().isInitModule(); }));
    ASSERT_TRUE(runUntil([&] { return !screenShown(); }));
    EXPECT_FALSE(root->inCall);

    EXPECT_TRUE(joinFromDetails(meetingOnTheSite(71002, "Second"))) << "the second meeting's join never came";
    EXPECT_EQ(joined.count("joinConfSucess"), 2u);
}

}  // namespace call_between_meetings_test
