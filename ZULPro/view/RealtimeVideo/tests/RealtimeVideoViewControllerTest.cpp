// The one-to-one call screen with alice signed in to the loopback company and bob a bare client of
// it: alice's calls are created and joined on the company's conference site and ring bob through
// the company; bob's answers, refusals and ends come back the same way. Bob's presence in the
// conference is told to alice's screen as her video kit tells it. A screen that closes is gone once
// its dismissal's transition (0.35 s) has run.
#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIAudioDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfSYNCDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZULPro/view/RealtimeVideo/AudioRealtimeToolBar_iPhone.h"
#include "ZULPro/view/RealtimeVideo/IM_KVideoManager.h"
#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"
#include "ZULPro/view/RealtimeVideo/tests/CallScreenFixture.h"
#include "ZULPro/view/message/voice/resources/VoiceSounds.h"
#include "oskit/device/AVAudioPlayer.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITestDriver.h"

namespace call_screen_test {

using oskit::ui::UITestDriver;
using testkit::CompanyPeer;

// Adds both ends of a call to the shared fixture: alice's outgoing request, bob's incoming one,
// and bob's coming and going in the conference. Signalling passes through the loopback company,
// while his presence is injected at the video kit's delegate, so a test chooses the order in which
// the two reach the screen.
class RealtimeVideoViewControllerTest : public CallScreenFixture {
protected:
    // Alice calls bob and waits until her request reaches him; the request as bob got it.
    std::optional<testkit::MessagingFrame> callBob(int mode)
    {
        // The second argument makes alice the caller; the callee tests pass false and a request.
        present(mode, true);
        // The wait also ends when the screen has closed, so a conference that could not be made is
        // seen at once rather than by running out of time.
        if (!runUntil([&] { return screen->avCmd() != nullptr || !screenShown(); })) return std::nullopt;
        if (!screen->avCmd()) return std::nullopt;
        // Takes the request out of bob's incoming frames, so the next one of this kind that a test
        // reads is the end of the call.
        return bob->next(XJCmdCode::CMD_NTE_AV_SREQ());
    }

    // Bob as alice's video kit reports him.
    void bobInTheConference(bool joined)
    {
        // Goes through the delegate registered at the kit, not straight to the screen, so it also
        // proves that the screen's video side is connected. A failed ASSERT here leaves this
        // helper, not the calling test.
        auto* delegate = ZAVudeRiv::shareInstance().videoUIModuleKit()->tbUIVideoDelegate();
        ASSERT_NE(delegate, nullptr);
        const auto bobUser = TBUserInfo::initWithUid_WithStatus_WithWeight_WithPermission_WithName_WithClientType_WithSeqID(
            2, 0, 0, 0, "Bob Baker", 0, "");
        if (joined) {
            delegate->TBUIVideoDelegate_OnUserJoined_DisplayName(bobUser, "Bob Baker");
        } else {
            delegate->TBUIVideoDelegate_OnUserLeft_DisplayName(bobUser, "Bob Baker");
        }
    }

    // A request bob sent alice, as her conversation list hands it to the screen.
    std::shared_ptr<XJAVCmd> requestFromBob(const std::string& name, const std::string& guid, const std::string& body)
    {
        // The guid and the sender are what later commands are measured against: an end from
        // somebody else, or for another guid, must leave the screen as it is.
        auto cmd = std::make_shared<XJAVCmd>();
        cmd->setCmdName(name);
        cmd->setCmdGuid(guid);
        cmd->setSendID(kBob);
        cmd->setSendName("Bob Baker");
        cmd->setSsid(company.directory().serverId);
        cmd->setBody(body);
        return cmd;
    }

    // A video call has the first toolbar and an audio call the second; both are handed out as
    // their common base, so the tests can treat the phases alike. A screen must be presented
    // before this is called.
    RealtimeToolBarCell* toolBar() const
    {
        return screen->toolBar() ? static_cast<RealtimeToolBarCell*>(screen->toolBar().get())
                                 : static_cast<RealtimeToolBarCell*>(screen->audioToolBar().get());
    }

    bool tapToolBar(const std::shared_ptr<oskit::ui::UIButton>& button) { return UITestDriver::tap(*button); }
};

TEST_F(RealtimeVideoViewControllerTest, ACallRingsIsAnsweredTalksAndHangsUpWithOneRecordOfTheTimeTalked)
{
    const auto request = callBob(RealtimeVideoViewController::MODE_VIDEO);
    ASSERT_TRUE(request.has_value()) << tip();
    // In these frames index 0 is the command's name and index 1 the call's guid; bob has to repeat
    // the guid for his answer to count.
    const std::string guid = request->params.at(1);
    EXPECT_EQ(request->params.at(0), "VideoReq");
    EXPECT_EQ(request->params.at(3), kAlice);
    // The request's content is the meeting's description, which bob sends back unchanged with his
    // answer.
    EXPECT_EQ(request->content, screen->meetBody());
    EXPECT_EQ(request->props.at("subject"), "alice:invite you to video chat");
    EXPECT_TRUE(root->inCall);
    EXPECT_EQ(root->callGuid, guid);
    EXPECT_EQ(toolBar()->state(), RealtimeToolBarCell::kStateCalling);
    EXPECT_EQ(screen->statusTitleLabel()->text(), "Calling...");

    // Bob accepts: the talk starts only when he is in the conference.
    ASSERT_TRUE(bobSends(XJCmdCode::CMD_AV_SRET(), {"VideoReq", guid, "LOOPBACK", kAlice, "4", "1"},
                         "He agreed to your invitation", request->content));
    // Waits until alice's side has handled the answer. Without this, the checks that nothing
    // changed would pass simply because the answer was still on its way.
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_NTE_AV_SENDRETURN_DONE()) > 0; }));
    advance(100);
    EXPECT_TRUE(screenShown());
    EXPECT_EQ(toolBar()->state(), RealtimeToolBarCell::kStateCalling);

    bobInTheConference(true);
    EXPECT_EQ(toolBar()->state(), RealtimeToolBarCell::kStateTalking);
    EXPECT_EQ(toolBar()->cancel()->currentTitle(), "Hang up");
    // In a video call the peer's picture and the status line leave the view when the talk starts;
    // an audio call keeps the picture.
    EXPECT_EQ(screen->avatarImageView()->superview(), nullptr);
    EXPECT_EQ(screen->statusTitleLabel()->superview(), nullptr);
    // Ten steps of one second give "00:10", the same time that the record of the call must carry.
    for (int second = 0; second < 10; ++second) advance(1000);
    EXPECT_EQ(toolBar()->duration()->text(), "00:10");

    // Bob hangs up: he leaves the conference and sends his end, which this side leaves alone.
    bobInTheConference(false);
    ASSERT_TRUE(bobSends(XJCmdCode::CMD_AV_SREQ(), {"VideoEnd", guid, "LOOPBACK", kAlice}, "Be hung up", request->content));
    EXPECT_EQ(tip(), "Be hung up");
    EXPECT_EQ(records(), std::vector<std::string>{"in Call duration 00:10"});
    // The end shows its tip before the screen goes: still there after 1900 ms, gone after 2400 ms,
    // which fits a wait of 2 s and a transition of 0.35 s.
    advance(1900);
    EXPECT_TRUE(screenShown());
    advance(500);
    EXPECT_FALSE(screenShown());
    EXPECT_FALSE(root->inCall);
    EXPECT_EQ(root->callGuid, "");
    // Looked at again after the closing, because the peer's leaving, his end command and the
    // closing screen could each have written a record of their own.
    EXPECT_EQ(records(), std::vector<std::string>{"in Call duration 00:10"});
}

TEST_F(RealtimeVideoViewControllerTest, AnAudioCallTalksWhenThePeerJoinsAndKeepsTheCameraOff)
{
    const auto request = callBob(RealtimeVideoViewController::MODE_AUDIO);
    ASSERT_TRUE(request.has_value()) << tip();
    EXPECT_EQ(request->params.at(0), "AudioReq");
    bobInTheConference(true);
    EXPECT_EQ(toolBar()->state(), RealtimeToolBarCell::kStateTalking);
    // An audio call keeps the peer's picture and name on the screen.
    EXPECT_NE(screen->avatarImageView()->superview(), nullptr);
    EXPECT_NE(screen->nameLabel()->superview(), nullptr);
    // Whatever turns the camera on, an audio call turns it off again.
    auto* video = ZAVudeRiv::shareInstance().videoUIModuleKit();
    // Turns the camera on at the kit and then makes the report that the video manager would make;
    // false means not muted.
    video->setVideoInputDeviceMute(false);
    screen->KVideoManager_LocalVideoMute(false);
    EXPECT_TRUE(video->videoInputDeviceMute());
    // The loudspeaker button switches the audio session's category both ways.
    auto* audioBar = screen->audioToolBar().get();
    ASSERT_TRUE(tapToolBar(audioBar->spreaker()));
    EXPECT_TRUE(audioBar->spreaker()->isSelected());
    EXPECT_EQ(oskit::device::AVAudioSession::sharedInstance().category(),
              oskit::device::AVAudioSession::AVAudioSessionCategoryPlayAndRecord);
    ASSERT_TRUE(tapToolBar(audioBar->spreaker()));
    EXPECT_EQ(oskit::device::AVAudioSession::sharedInstance().category(),
              oskit::device::AVAudioSession::AVAudioSessionCategoryPlayback);
}

TEST_F(RealtimeVideoViewControllerTest, ADeclineAndABusyAnswerCloseTheCallersScreenWithTheirTexts)
{
    // The code is the last parameter of bob's answer: "0" declines and "2" says busy. The text
    // serves twice, as the subject he sends and as the tip alice must see.
    struct Case {
        const char* code;
        const char* text;
        int64_t closesAfterMs;
    };
    // Records add up over the rounds, so each round expects one more than the round before.
    int calls = 0;
    for (const Case& c : {Case{"0", "He declined your call invitation", 2000},
                          Case{"2", "The subscriber you dialed is busy now", 3000}}) {
        const auto request = callBob(RealtimeVideoViewController::MODE_AUDIO);
        ASSERT_TRUE(request.has_value()) << tip();
        const std::string guid = request->params.at(1);
        ASSERT_TRUE(bobSends(XJCmdCode::CMD_AV_SRET(), {"AudioReq", guid, "LOOPBACK", kAlice, "4", c.code}, c.text,
                             request->content));
        ASSERT_TRUE(runUntil([&] { return tip() == c.text; })) << c.code;
        EXPECT_FALSE(screen->bJoinConf());
        EXPECT_EQ(records().size(), static_cast<size_t>(++calls));
        EXPECT_EQ(records().back(), "in Be rejected");
        // Looks 200 ms before the closing and 400 ms after it. For busy that is 2800 and 3400 ms,
        // the second lying just past 3000 plus the 350 of the transition.
        advance(c.closesAfterMs - 200);
        EXPECT_TRUE(screenShown()) << c.code;
        advance(600);
        EXPECT_FALSE(screenShown()) << c.code;
    }
}

TEST_F(RealtimeVideoViewControllerTest, ACallNobodyAnswersEndsAfterAMinuteAsNoAnswer)
{
    const auto request = callBob(RealtimeVideoViewController::MODE_AUDIO);
    ASSERT_TRUE(request.has_value()) << tip();
    // 59 s leaves the call ringing, and 1.1 s more passes the minute.
    advance(59'000);
    EXPECT_TRUE(records().empty());
    advance(1'100);
    EXPECT_EQ(records(), std::vector<std::string>{"out No answer"});
    // Bob has to be told as well, or his side would go on ringing. The end carries the guid of the
    // request, so that he can tell which call is over.
    const auto end = bob->next(XJCmdCode::CMD_NTE_AV_SREQ());
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->params.at(0), "AudioEnd");
    EXPECT_EQ(end->params.at(1), request->params.at(1));
    advance(2500);
    EXPECT_FALSE(screenShown());
}

TEST_F(RealtimeVideoViewControllerTest, AnswersFromAnyoneButThePeerOrForAnotherCallChangeNothing)
{
    const auto request = callBob(RealtimeVideoViewController::MODE_VIDEO);
    ASSERT_TRUE(request.has_value()) << tip();
    const std::string guid = request->params.at(1);
    // Carol belongs to the same company, so her frames really reach alice and have to be turned
    // away by the screen itself.
    CompanyPeer carol(company.host(), company.port());
    ASSERT_EQ(carol.signIn("carol", "demo", company.directory().domain).cmdStatus, 0);

    // The right call from the wrong person: taken for bob's, the "0" would decline it.
    ASSERT_TRUE(carol.ask(CompanyPeer::frame(XJCmdCode::CMD_AV_SRET(), {"VideoReq", guid, "LOOPBACK", kAlice, "4", "0"},
                                             {{"subject", "no"}}, request->content)));
    // The right person with the wrong call: the "2" would close the screen as busy.
    ASSERT_TRUE(bobSends(XJCmdCode::CMD_AV_SRET(), {"VideoReq", "another-call", "LOOPBACK", kAlice, "4", "2"}, "busy",
                         request->content));
    // Both answers must have been handled before the silence afterwards means anything.
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_NTE_AV_SENDRETURN_DONE()) >= 2; }));
    // Longer than the slowest closing, 3000 + 350 ms for a busy answer, so a wrongly accepted
    // answer would have taken the screen away by now.
    advance(3500);
    EXPECT_TRUE(screenShown());
    EXPECT_TRUE(screen->bJoinConf());
    EXPECT_EQ(tip(), "");
    EXPECT_TRUE(records().empty());
}

TEST_F(RealtimeVideoViewControllerTest, CancellingWaitsUntilThreeSecondsAfterTheStartAndLaterATenthOfASecond)
{
    for (const bool early : {true, false}) {
        // Taken before the screen is presented, because the three seconds run from the start of
        // the call and not from the moment bob is rung.
        const int64_t start = clock.clock().wallMillis();
        present(RealtimeVideoViewController::MODE_VIDEO, true);
        // Ringing in small steps of the clock, so that the early tap comes well within 3 s.
        ASSERT_TRUE(sessiontest::pumpUntil([&] {
            advance(5);
            return screen->avCmd() != nullptr;
        }));
        const std::string guid = screen->avCmd()->cmdGuid().value_or("");
        ASSERT_TRUE(bob->next(XJCmdCode::CMD_NTE_AV_SREQ()).has_value());
        // Carries the second round well past the three seconds, where just the short delay
        // remains.
        if (!early) advance(5000);
        const int64_t elapsed = clock.clock().wallMillis() - start;
        // The early tap must leave at least half a second to wait, otherwise the check shortly
        // before the end would have no room.
        ASSERT_LT(elapsed, early ? 2500 : 8000);
        // An early tap waits for the rest of the three seconds: tapped at 400 ms, the end comes
        // 2600 ms later. A late tap waits 100 ms.
        const int64_t wait = early ? 3000 - elapsed : 100;

        ASSERT_TRUE(tapToolBar(toolBar()->cancel()));
        EXPECT_EQ(tip(), "Cancel");
        const size_t before = records().size();
        // Stops 30 ms short of the end, where nothing may be recorded and the conference is still
        // joined; the 60 ms below then pass it by 30.
        advance(wait - 30);
        EXPECT_EQ(records().size(), before) << (early ? "early" : "late");
        EXPECT_TRUE(screen->bJoinConf());
        advance(60);
        ASSERT_EQ(records().size(), before + 1) << (early ? "early" : "late");
        EXPECT_EQ(records().back(), "out Cancelled");
        EXPECT_FALSE(screen->bJoinConf());
        // The request was read from bob's frames above, so this one is the end that the cancelling
        // sent.
        const auto end = bob->next(XJCmdCode::CMD_NTE_AV_SREQ());
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->params.at(0), "VideoEnd");
        EXPECT_EQ(end->params.at(1), guid);
        EXPECT_EQ(end->props.at("subject"), "Be hung up");
        advance(2500);
        EXPECT_FALSE(screenShown());
    }
}

TEST_F(RealtimeVideoViewControllerTest, TheCalleeRingsAndRefusesWithItsAnswerAndRecord)
{
    present(RealtimeVideoViewController::MODE_AUDIO, false, requestFromBob("AudioReq", "call-r", bobsMeeting()));
    EXPECT_EQ(screen->statusTitleLabel()->text(), "Bob Baker:invite you to audio chat");
    EXPECT_EQ(toolBar()->state(), RealtimeToolBarCell::kStateRinging);
    EXPECT_TRUE(toolBar()->cancel()->isHidden());
    EXPECT_TRUE(root->inCall);
    // Frames are read and pixels compared below, so the layout has to be settled before the screen
    // is drawn.
    window->layoutIfNeeded();
    const auto drawn = screen_pixels::drawScreen("call_ringing");
    ASSERT_NE(drawn, nullptr);
    // The peer's initials disc inside its white ring, and the answer button at the bottom.
    const oskit::ui::CGRect avatar = screen->avatarImageView()->frame();
    // One point below the top edge of the picture, still inside the ring.
    EXPECT_TRUE(screen_pixels::sameColour(screen_pixels::colourAt(*drawn, {avatar.midX(), avatar.origin.y + 1}),
                                          oskit::ui::UIColor::whiteColor()));
    // Thirty points below the centre it is enough that the ground does not show through, as the
    // disc's own colour is not fixed here.
    EXPECT_FALSE(screen_pixels::sameColour(screen_pixels::colourAt(*drawn, {avatar.midX(), avatar.midY() + 30}),
                                           oskit::ui::UIColor::colorWithRGBHex(0x2B2B2B)));
    // The button lives in the toolbar, so its bounds are converted to the screen's view, whose
    // coordinates the drawn image uses.
    const oskit::ui::CGRect answerButton =
        toolBar()->answer()->convertRect_toView(toolBar()->answer()->bounds(), screen->view().get());
    EXPECT_TRUE(screen_pixels::sameColour(
        screen_pixels::colourAt(*drawn, {answerButton.origin.x + 12, answerButton.midY()}),
        oskit::ui::UIColor::colorWithRGBHex(0x2DBE60)));

    ASSERT_TRUE(tapToolBar(toolBar()->reject()));
    const auto answer = bob->next(XJCmdCode::CMD_NTE_AV_SRET());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->params.at(1), "call-r");
    // As bob receives it, the answer's code is at index 7, while in the frames he sends himself it
    // is at index 5. "0" is the refusal.
    EXPECT_EQ(answer->params.at(7), "0");
    EXPECT_EQ(answer->props.at("reason"), "He declined your call invitation");
    EXPECT_EQ(records(), std::vector<std::string>{"in Rejected"});
    // Refusing closes faster than a call that was ended from the other side: still shown after 400
    // ms, gone after 900.
    advance(400);
    EXPECT_TRUE(screenShown());
    advance(500);
    EXPECT_FALSE(screenShown());
    EXPECT_FALSE(root->inCall);
}

TEST_F(RealtimeVideoViewControllerTest, AnEndCommandClosesTheRingingScreenOnlyFromThePeerForThisCall)
{
    present(RealtimeVideoViewController::MODE_VIDEO, false, requestFromBob("VideoReq", "call-e", bobsMeeting()));
    CompanyPeer carol(company.host(), company.port());
    ASSERT_EQ(carol.signIn("carol", "demo", company.directory().domain).cmdStatus, 0);
    // The right call, but ended by somebody who has no part in it.
    ASSERT_TRUE(carol.ask(CompanyPeer::frame(XJCmdCode::CMD_AV_SREQ(), {"VideoEnd", "call-e", "LOOPBACK", kAlice},
                                             {{"subject", "Be hung up"}}, "")));
    // The right person, but a different call.
    ASSERT_TRUE(bobSends(XJCmdCode::CMD_AV_SREQ(), {"VideoEnd", "another-call", "LOOPBACK", kAlice}, "Be hung up", ""));
    // Both commands have been handled by now, and the 2500 ms that follow would be enough for the
    // screen to close and go if one of them had been accepted.
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_NTE_AV_SENDREQUEST_DONE()) >= 2; }));
    advance(2500);
    EXPECT_TRUE(screenShown());
    EXPECT_EQ(tip(), "");

    // Sender and guid both match this time, which is what lets the end through.
    ASSERT_TRUE(bobSends(XJCmdCode::CMD_AV_SREQ(), {"VideoEnd", "call-e", "LOOPBACK", kAlice}, "Be hung up", ""));
    ASSERT_TRUE(runUntil([&] { return tip() == "He cancle the call invitation"; }));
    advance(2500);
    EXPECT_FALSE(screenShown());
    // The conversation list records a call cancelled while it rang; the screen does not.
    EXPECT_TRUE(records().empty());
}

TEST_F(RealtimeVideoViewControllerTest, AnsweringAcceptsJoinsTheCallersConferenceAndTalksUntilThePeerLeaves)
{
    // The kit is as an earlier call left it, uninitialised: answering still joins.
    present(RealtimeVideoViewController::MODE_VIDEO, false, requestFromBob("VideoReq", "call-a", bobsMeeting()));
    ASSERT_TRUE(tapToolBar(toolBar()->answer()));
    // The button is switched off by the first tap, so a second one cannot send another accept or
    // join twice.
    EXPECT_FALSE(toolBar()->answer()->isEnabled());
    const auto answer = bob->next(XJCmdCode::CMD_NTE_AV_SRET());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->params.at(7), "1");
    EXPECT_TRUE(screen->bJoinConf());
    EXPECT_EQ(root->callGuid, "call-a");
    // A command that cannot be read becomes an empty value, whose fields then fail the comparisons
    // below instead of breaking the test.
    const auto join = oskit::JsonText::parse(screen->jsonCMD()).value_or(Json::Value());
    // The body is the meeting and its password with a semicolon between them: "61001;123456" is
    // split into these two fields.
    EXPECT_EQ(join["meetingId"].asString(), "61001");
    EXPECT_EQ(join["meetingPassword"].asString(), "123456");
    EXPECT_FALSE(join.isMember("sitename"));

    bobInTheConference(true);
    EXPECT_EQ(toolBar()->state(), RealtimeToolBarCell::kStateTalking);
    // Four seconds of talk, found again as "00:04" in the record.
    for (int second = 0; second < 4; ++second) advance(1000);
    // An end command after the join leaves the talk alone; the conference tells when bob goes.
    ASSERT_TRUE(bobSends(XJCmdCode::CMD_AV_SREQ(), {"VideoEnd", "call-a", "LOOPBACK", kAlice}, "Be hung up", ""));
    // The end has to be handled before it can be said that the conference was kept in spite of it.
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_NTE_AV_SENDREQUEST_DONE()) > 0; }));
    advance(100);
    EXPECT_TRUE(screen->bJoinConf());
    bobInTheConference(false);
    EXPECT_EQ(records(), std::vector<std::string>{"in Call duration 00:04"});
    advance(2500);
    EXPECT_FALSE(screenShown());
}

TEST_F(RealtimeVideoViewControllerTest, ABodyThatIsNotMeetingAndPasswordSendsTheAcceptAndJoinsNothing)
{
    // There is no semicolon and no password in this body, so there is no complete meeting to join.
    present(RealtimeVideoViewController::MODE_AUDIO, false, requestFromBob("AudioReq", "call-b", "61001"));
    ASSERT_TRUE(tapToolBar(toolBar()->answer()));
    // The accept is sent even so; the missing join shows just on alice's side.
    ASSERT_TRUE(bob->next(XJCmdCode::CMD_NTE_AV_SRET()).has_value());
    EXPECT_FALSE(screen->bJoinConf());
    EXPECT_FALSE(toolBar()->answer()->isEnabled());
    // The screen stays in the ringing phase, which keeps the refuse button within reach as the way
    // out.
    EXPECT_EQ(toolBar()->state(), RealtimeToolBarCell::kStateRinging);
    ASSERT_TRUE(tapToolBar(toolBar()->reject()));
    EXPECT_EQ(records(), std::vector<std::string>{"in Rejected"});
}

TEST_F(RealtimeVideoViewControllerTest, RefusingAfterTheAnswerJoinedLeavesTheConference)
{
    present(RealtimeVideoViewController::MODE_VIDEO, false, requestFromBob("VideoReq", "call-j", bobsMeeting()));
    ASSERT_TRUE(tapToolBar(toolBar()->answer()));
    ASSERT_TRUE(bob->next(XJCmdCode::CMD_NTE_AV_SRET()).has_value());
    ASSERT_TRUE(screen->bJoinConf());
    // Bob is not seen in the conference yet: the refuse button is still there.
    ASSERT_FALSE(toolBar()->reject()->isHidden());
    ASSERT_TRUE(tapToolBar(toolBar()->reject()));
    EXPECT_FALSE(screen->bJoinConf());
    // The refusal has to undo the join completely: the video manager is released and the kit no
    // longer reports to a screen that is about to go.
    EXPECT_EQ(screen->videoManager(), nullptr);
    EXPECT_EQ(ZAVudeRiv::shareInstance().confUIModuleKit()->confUIDelegate(), nullptr);
    // Bob gets a second answer for the same call, after the accept that was read above.
    const auto refusal = bob->next(XJCmdCode::CMD_NTE_AV_SRET());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->params.at(7), "0");
    EXPECT_EQ(records(), std::vector<std::string>{"in Rejected"});
    advance(900);
    EXPECT_FALSE(screenShown());
}

// The meeting window's side of the conference kit while a meeting of its own is under way.
struct MeetingWindowStandIn : TBUIConfDelegate {
    std::vector<int64_t> joined;
    bool left = false;
    bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t code, const std::string&,
                                                                              bool) override
    {
        joined.push_back(code);
        return true;
    }
    bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t, const std::string&, bool) override
    {
        left = true;
        return true;
    }
};

TEST_F(RealtimeVideoViewControllerTest, AnAnswerTheKitRefusesDuringAMeetingLeavesTheMeetingItsKitAndTheGoneScreenNone)
{
    MeetingWindowStandIn meetingWindow;
    auto* kit = ZAVudeRiv::shareInstance().confUIModuleKit();
    Json::Value module;
    module["sitename"] = XJIM::getInstance().loginInfo()->video_tq_key().value_or("");
    module["module"] = 3;
    // The meeting is started the way its own window would do it: the kit is set up, then given its
    // delegate, then joined, so the result has somebody to go to.
    ASSERT_EQ(kit->initModule(oskit::JsonText::write(module)), 0);
    kit->setConfUIDelegate(&meetingWindow);
    Json::Value join;
    join["displayname"] = "alice";
    join["username"] = "alice@" + company.directory().serverId;
    join["meetingId"] = "61001";
    join["meetingPassword"] = "123456";
    join["module"] = 3;
    // Ties the values written out above to the fixture's meeting: should that change, the test
    // stops here and not at a join that fails for no visible reason.
    ASSERT_EQ(bobsMeeting(), "61001;123456");
    ASSERT_EQ(kit->joinConf(oskit::JsonText::write(join)), 0);

    // A different meeting from the one under way, so the kit has a reason to refuse.
    present(RealtimeVideoViewController::MODE_AUDIO, false, requestFromBob("AudioReq", "call-m", "61002;654321"));
    ASSERT_TRUE(tapToolBar(toolBar()->answer()));
    EXPECT_EQ(tip(), "Join meeting interface error");
    EXPECT_FALSE(screen->bJoinConf());
    // The refused call must not have put itself in the window's place, or the running meeting
    // would lose its reports.
    EXPECT_EQ(kit->confUIDelegate(), &meetingWindow);
    // The meeting goes on and its window hears it.
    ASSERT_TRUE(runUntil([&] { return !meetingWindow.joined.empty(); }));
    EXPECT_EQ(meetingWindow.joined, std::vector<int64_t>{0});

    // Kept for comparison and not for use. They are converted while the screen exists, since each
    // base of the screen has an address of its own.
    const TBUIConfSYNCDelegate* goneSync = screen.get();
    const TBUIAudioDelegate* goneAudio = screen.get();
    ASSERT_TRUE(tapToolBar(toolBar()->reject()));
    advance(900);
    ASSERT_FALSE(screenShown());
    // Drops the test's hold on the screen. What follows checks that the kit keeps no pointer to
    // it, while the meeting window's registration stays.
    screen.reset();
    EXPECT_EQ(kit->confUIDelegate(), &meetingWindow);
    EXPECT_NE(kit->confUISYNCDelegate(), goneSync);
    ASSERT_NE(ZAVudeRiv::shareInstance().audioModuleKit(), nullptr);
    EXPECT_NE(ZAVudeRiv::shareInstance().audioModuleKit()->audioUIDelgate(), goneAudio);

    kit->leaveConf(true);
    EXPECT_TRUE(runUntil([&] { return meetingWindow.left; }));
    kit->setConfUIDelegate(nullptr);
}

TEST_F(RealtimeVideoViewControllerTest, ACreateTheKitRefusesGivesItsTipClosesAndLeavesTheKitToNoScreen)
{
    // Without the site's credentials the kit makes no conference of its own.
    ZAVudeRiv::shareInstance().init("{}");
    present(RealtimeVideoViewController::MODE_VIDEO, true);
    // Checked straight after presenting: the kit refuses on the spot, with no answer from the site
    // to wait for.
    EXPECT_EQ(tip(), "Join meeting interface error");
    auto* kit = ZAVudeRiv::shareInstance().confUIModuleKit();
    EXPECT_EQ(kit->confUIDelegate(), nullptr);
    EXPECT_EQ(kit->confUISYNCDelegate(), nullptr);
    advance(400);
    EXPECT_TRUE(screenShown());
    advance(500);
    EXPECT_FALSE(screenShown());
    // A call that was refused at once leaves no record, unlike one whose conference fails later at
    // the site.
    EXPECT_TRUE(records().empty());
}

TEST_F(RealtimeVideoViewControllerTest, WithoutCameraOrMicrophoneTheAnswerGivesThePermissionAlertAndEndsTheCall)
{
    // The status belongs to an object shared by the tests, so it is put back at the end; otherwise
    // the next call would be denied too.
    oskit::device::CameraAccess::shared().setAuthorizationStatus(oskit::device::AVAuthorizationStatus::denied);
    present(RealtimeVideoViewController::MODE_VIDEO, false, requestFromBob("VideoReq", "call-p", bobsMeeting()));
    ASSERT_TRUE(tapToolBar(toolBar()->answer()));
    auto alert = std::dynamic_pointer_cast<oskit::ui::UIAlertController>(screen->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "Please allow the App to access your camera and microphone in the settings - Privacy");
    // Bob was told yes and then no: his screen ends the call.
    ASSERT_TRUE(bob->next(XJCmdCode::CMD_NTE_AV_SRET()).has_value());
    // The accept goes out before the permission is looked at, so it has to be taken back by a
    // second answer.
    const auto refusal = bob->next(XJCmdCode::CMD_NTE_AV_SRET());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->params.at(7), "0");
    EXPECT_EQ(refusal->props.at("reason"), "Meeting system error");
    EXPECT_EQ(records(), std::vector<std::string>{"out Meeting system error"});

    // Dismissing the alert is what lets the call screen go; the record was already written when
    // the permission failed.
    ASSERT_TRUE(UITestDriver::tapText("Cancel"));
    advance(500);
    EXPECT_FALSE(screenShown());
    EXPECT_FALSE(root->inCall);
    oskit::device::CameraAccess::shared().reset();
}

TEST_F(RealtimeVideoViewControllerTest, ACallerWhoEndsWhileThePermissionAlertIsOpenClosesTheCalleesScreenWithIt)
{
    oskit::device::CameraAccess::shared().setAuthorizationStatus(oskit::device::AVAuthorizationStatus::denied);
    present(RealtimeVideoViewController::MODE_VIDEO, false, requestFromBob("VideoReq", "call-q", bobsMeeting()));
    ASSERT_TRUE(tapToolBar(toolBar()->answer()));
    // The alert has to be open at this moment, since the case is about an end that arrives while
    // another controller lies over the call screen.
    ASSERT_NE(std::dynamic_pointer_cast<oskit::ui::UIAlertController>(screen->presentedViewController()), nullptr);

    // Bob gives up before the user has read the alert.
    ASSERT_TRUE(bobSends(XJCmdCode::CMD_AV_SREQ(), {"VideoEnd", "call-q", "LOOPBACK", kAlice}, "Be hung up", ""));
    ASSERT_TRUE(runUntil([&] { return tip() == "He cancle the call invitation"; }));
    advance(2500);
    EXPECT_FALSE(screenShown());
    // The alert has to go together with the screen below it and must not be left standing without
    // one.
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // No call is in progress any more: the next one rings instead of being answered busy.
    EXPECT_FALSE(root->inCall);
    // Written when the permission failed; the caller's end that follows adds no second record.
    EXPECT_EQ(records(), std::vector<std::string>{"out Meeting system error"});
    oskit::device::CameraAccess::shared().reset();
}

TEST_F(RealtimeVideoViewControllerTest, AConferenceTheSiteCannotMakeEndsTheCallAtOnceWithItsRecord)
{
    // The site's answer cannot be read: the kit reports the create failed.
    company.conferenceSite().answerWithBody("<broken");
    present(RealtimeVideoViewController::MODE_VIDEO, true);
    ASSERT_TRUE(runUntil([&] { return !records().empty(); }));
    EXPECT_EQ(records(), std::vector<std::string>{"out Meeting system error"});
    // The request goes out after the conference exists, so a failed create must not have reached
    // bob.
    EXPECT_EQ(screen->avCmd(), nullptr) << "nobody was rung";
    ASSERT_TRUE(runUntil([&] { return !screenShown(); }));
    // The kit is shared by calls and meetings, so a failed call has to give it back uninitialised
    // for the next one.
    EXPECT_FALSE(ZAVudeRiv::shareInstance().confUIbuiness().isInitModule()) << "the call let its kit go";
    company.conferenceSite().answerWithBody(std::nullopt);
}

TEST_F(RealtimeVideoViewControllerTest, AFailedJoinEndsTheCallWithTheRecordAndMessageOfItsSideAndCause)
{
    // The kit packs two numbers into one code, the kind in the upper 32 bits and the detail in the
    // lower. Here it is 2 * 4294967296 + 50303 = 8589984895. The 64-bit type is needed before the
    // shift, as a plain int is too narrow.
    const int64_t conferenceEnded = (int64_t{2} << 32) | 50303;
    const int64_t connectFailed = (int64_t{3} << 32) | 201;
    const struct {
        const char* name;
        bool caller;
        int64_t code;
        std::string record;
        std::string loadingTip;
        // What bob hears: an end (607) or a decline (608) with its subject, or nothing.
        std::optional<int16_t> toBob;
    } cases[] = {
        {"caller", true, connectFailed, "out Call failed", "", XJCmdCode::CMD_NTE_AV_SREQ()},
        {"callee, conference ended", false, conferenceEnded, "out Be cancelled", "The meeting has been closed",
         std::nullopt},
        {"callee, any other cause", false, connectFailed, "out Meeting system error", "", XJCmdCode::CMD_NTE_AV_SRET()},
    };
    int call = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each round a guid of its own. The caller's round uses up number 1 without needing
        // it, so the callee rounds run as call-f2 and call-f3.
        const std::string guid = "call-f" + std::to_string(++call);
        if (c.caller) {
            ASSERT_TRUE(callBob(RealtimeVideoViewController::MODE_VIDEO).has_value());
        } else {
            present(RealtimeVideoViewController::MODE_VIDEO, false, requestFromBob("VideoReq", guid, bobsMeeting()));
            ASSERT_TRUE(tapToolBar(toolBar()->answer()));
            // Reads the accept away, so that the next answer found below can be just the decline,
            // if there is one.
            ASSERT_TRUE(bob->next(XJCmdCode::CMD_NTE_AV_SRET()).has_value()) << "the accept";
        }
        ASSERT_TRUE(screen->bJoinConf());
        const size_t before = records().size();
        // Takes the kit's place and reports the failure directly, which lets every round choose
        // its own cause.
        EXPECT_TRUE(screen->TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(c.code, "", false));
        // One record per failed call, although the join, the leaving and the closing all follow
        // from the same failure.
        ASSERT_EQ(records().size(), before + 1);
        EXPECT_EQ(records().back(), c.record);
        // An empty text means that no tip is checked for this round, not that the tip has to be
        // empty.
        if (!c.loadingTip.empty()) {
            EXPECT_EQ(tip(), c.loadingTip);
        }
        EXPECT_FALSE(screen->bJoinConf());
        if (c.toBob) {
            const auto told = bob->next(*c.toBob);
            ASSERT_TRUE(told.has_value());
            EXPECT_EQ(told->props.at("subject"), "Meeting system error");
            if (*c.toBob == XJCmdCode::CMD_NTE_AV_SRET()) {
                EXPECT_EQ(told->params.at(7), "0") << "a decline";
            }
            if (*c.toBob == XJCmdCode::CMD_NTE_AV_SREQ()) {
                EXPECT_EQ(told->params.at(0), "VideoEnd");
            }
        } else {
            // When the meeting itself has ended there is nobody to decline to. The short limit
            // keeps the wait for a frame that should not come from slowing the test.
            EXPECT_FALSE(bob->next(XJCmdCode::CMD_NTE_AV_SRET(), 300).has_value()) << "no decline for an ended meeting";
        }
        advance(1900);
        EXPECT_TRUE(screenShown());
        advance(500);
        EXPECT_FALSE(screenShown());
        // Lets go of the closed screen before the next round presents its own.
        screen.reset();
    }
}

TEST_F(RealtimeVideoViewControllerTest, AVideoCallShowsItsVideoAreaUnderTheToolbar)
{
    ASSERT_TRUE(callBob(RealtimeVideoViewController::MODE_VIDEO).has_value());
    ASSERT_NE(screen->videoManager(), nullptr);
    const auto& area = screen->videoManager()->videoContainer();
    ASSERT_EQ(area->superview(), screen->view().get());
    const auto& views = screen->view()->subviews();
    // Finds a view's place in the list of subviews, which is also the order of drawing: what comes
    // earlier lies beneath what comes later.
    const auto at = [&](const oskit::ui::UIView* view) {
        return std::find_if(views.begin(), views.end(), [&](const auto& one) { return one.get() == view; });
    };
    EXPECT_LT(at(area.get()), at(screen->toolBar().get())) << "the toolbar's buttons stay on top of the videos";
    // The videos take the whole screen, so the toolbar has no strip of its own and depends on
    // being on top.
    EXPECT_EQ(area->frame(), screen->view()->bounds());
}

TEST_F(RealtimeVideoViewControllerTest, AScreenLetGoWhileItsEndIsPendingRunsNoneOfIt)
{
    ASSERT_TRUE(callBob(RealtimeVideoViewController::MODE_AUDIO).has_value());
    // The tap just schedules the end, which comes between a tenth of a second and three seconds
    // later, depending on how long the call has been running.
    ASSERT_TRUE(tapToolBar(toolBar()->cancel()));
    // Gone before its end comes due (the app signed out, say).
    presenter->dismissViewControllerAnimated_completion(false);
    // With the test's hold gone, the pending end has no screen left to act on and must not reach
    // for it.
    screen.reset();
    // Longer than the three seconds that the cancelling can wait at most, so the end would have
    // come due in this time.
    advance(5000);
    EXPECT_TRUE(records().empty());
}

TEST_F(RealtimeVideoViewControllerTest, ARingingScreenTakenAwayWithoutClosingStopsItsRingTone)
{
    // The ring tone is a file from the app's resources, so a folder holding the sounds is set up
    // first; without it the player would have nothing to play and the test would prove nothing.
    const auto bundle = oskit::AppFolders::home() / "RingBundle";
    ASSERT_TRUE(VoiceSounds::writeInto(bundle));
    oskit::AppFolders::setResourcesFolder(bundle);
    using oskit::device::AVAudioPlayer;
    present(RealtimeVideoViewController::MODE_AUDIO, false, requestFromBob("AudioReq", "call-t", bobsMeeting()));
    advance(100);
    ASSERT_EQ(AVAudioPlayer::playedFiles().size(), 1u) << "the callee's screen rings";

    // The app takes the screen away (a sign-out dismisses whatever is presented) and lets it go.
    presenter->dismissViewControllerAnimated_completion(false);
    screen.reset();
    // Counted after the screen has gone. Half a minute without another play shows that the
    // repeating ring went with it.
    const size_t rung = AVAudioPlayer::playedFiles().size();
    advance(30000);
    EXPECT_EQ(AVAudioPlayer::playedFiles().size(), rung);
    // The resources folder and the list of played files are shared by the whole process, so both
    // are put back for the tests that follow.
    oskit::AppFolders::setResourcesFolder({});
    AVAudioPlayer::reset();
}

TEST_F(RealtimeVideoViewControllerTest, AConferenceLostDuringTheTalkEndsTheCallForBothSidesWithItsRecord)
{
    present(RealtimeVideoViewController::MODE_VIDEO, false, requestFromBob("VideoReq", "call-n", bobsMeeting()));
    ASSERT_TRUE(tapToolBar(toolBar()->answer()));
    ASSERT_TRUE(bob->next(XJCmdCode::CMD_NTE_AV_SRET()).has_value());
    bobInTheConference(true);
    for (int second = 0; second < 3; ++second) advance(1000);

    // The network went: the conference reports this side gone with the server's reason.
    auto* kit = dynamic_cast<TBUIConfModuleKitImpl*>(ZAVudeRiv::shareInstance().confUIModuleKit());
    ASSERT_NE(kit, nullptr);
    // The code is packed like those of a failed join, here with 3 in the upper half and 40024 in
    // the lower.
    screen->TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin((int64_t{3} << 32) | 40024, "", false);
    // Alice was the callee, yet she sends an end and not a decline, because the call had already
    // been answered.
    const auto end = bob->next(XJCmdCode::CMD_NTE_AV_SREQ());
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->params.at(0), "VideoEnd");
    EXPECT_EQ(end->params.at(1), "call-n");
    // The lost conference counts as the end of a talk that took place, so the record gives the
    // three seconds rather than an error.
    EXPECT_EQ(records(), std::vector<std::string>{"in Call duration 00:03"});
    EXPECT_FALSE(screen->bJoinConf());
    // Runs what is already due without moving the clock. The video manager has to be gone after
    // that, not already when the report returns.
    advance(0);
    EXPECT_EQ(screen->videoManager(), nullptr);
    advance(2500);
    EXPECT_FALSE(screenShown());

    // The screen's own leaving is not taken for a lost conference.
    EXPECT_TRUE(screen->TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin((int64_t{1} << 32) | 17, "", false));
    EXPECT_EQ(records().size(), 1u);
}

}  // namespace call_screen_test
