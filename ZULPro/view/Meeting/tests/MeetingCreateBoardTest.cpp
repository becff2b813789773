/*
 * Drives the form that creates meetings and lives, from its checks and participant picker to the
 * kit's answers and the invitation sent. The first fixture works on a simulated screen and clock
 * and often calls the kit's delegate methods by hand, so that each outcome can be tested without a
 * conference site. The second signs in to a loopback company and follows an invitation over the
 * messaging connection to another peer. Time passes only when a test advances it, so delayed tips,
 * closings and screen changes need an advance before they are checked.
 */
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/Meeting/CreateMeetBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingAttendeeListBoard_iPhone.h"
#include "ZULPro/view/Meeting/tests/MeetingScreenFixture.h"
#include "ZULPro/view/Meeting/window/XJ_CreateMeetingView.h"
#include "ZULPro/view/Meeting/window/XJ_MeetingWindow.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "oskit/board/ActiveRecordQuery.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIAlertController.h"
#include "testing/messaging/CompanyPeer.h"
#include "testing/pictures/ReferencePictures.h"

namespace meeting_create_board_test {

using namespace oskit::ui;

class MeetingCreateBoardTest : public MeetingScreenFixture {
protected:
    // The kit is shared by all tests in the process, so a module left by a creation is destroyed
    // here. Presented screens and queued work go before it, and the base fixture, which owns the
    // screen they live on, comes last.
    void TearDown() override
    {
        if (stack->presentedViewController()) stack->dismissViewControllerAnimated_completion(false);
        oskit::MainQueue::runUntilIdle();
        DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
        if (kit.bInitModule()) kit.destroyModule();
        MeetingScreenFixture::TearDown();
    }

    // The kind is chosen before the form is pushed, and the layout is forced, so that a test can
    // use the fields at once.
    std::shared_ptr<CreateMeetBoard_iPhone> showForm(bool live)
    {
        auto form = oskit::board::Board::board<CreateMeetBoard_iPhone>();
        form->setIsLiveOrNot(live);
        push(form);
        window->layoutIfNeeded();
        return form;
    }
};

TEST_F(MeetingCreateBoardTest, TheFormAsksForATopicAndParticipantsBeforeItCreates)
{
    struct Case {
        bool live;
        const char* title;
        const char* noTopic;
    };
    for (const Case& c : {Case{false, "New a Meeting", "Please enter meeting topic"},
                          Case{true, "Create Live", "Please enter live topic"}}) {
        auto form = showForm(c.live);
        EXPECT_EQ(form->title(), c.title);
        // With both entries missing the topic is asked for first. Once it is filled in, the same
        // call asks for the participants.
        form->createMeeting();
        EXPECT_NE(UITestDriver::findViewWithText(c.noTopic), nullptr) << c.title;
        form->subjectField()->setText("Weekly");
        form->createMeeting();
        EXPECT_NE(UITestDriver::findViewWithText("Please select participants"), nullptr) << c.title;
        // A refused entry must leave the form usable: the button stays enabled and the app is not
        // marked as in a call.
        EXPECT_TRUE(form->createButton()->isEnabled());
        EXPECT_FALSE(root->inCall);
        stack->popBoardAnimated(false);
        // Both passes look for the same text about participants, so time is let pass for the first
        // form and its messages to go before the second one appears.
        advance(2000);
    }
}

TEST_F(MeetingCreateBoardTest, TheTopicTakesTwentyCharactersAndTheFormIsDrawnWithItsParticipants)
{
    storeUser("u2", "Bo");
    storeUser("u3", "Cy");
    auto form = showForm(false);
    ASSERT_TRUE(UITestDriver::tap(*form->subjectField()));
    // Twenty-one letters, a to u, are typed; the field keeps the first twenty and drops the "u".
    ASSERT_TRUE(UITestDriver::typeText("abcdefghijklmnopqrstu"));
    EXPECT_EQ(form->subjectField()->text(), "abcdefghijklmnopqrst");
    form->setSelectUserArray(XJDataHelper::getUserByUserIDList({"u2", "u3"}));
    EXPECT_EQ(form->partLabel()->text(), "Bo、Cy");
    drawScreen("meeting_create");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("meeting_create"));
}

TEST_F(MeetingCreateBoardTest, InviteOpensThePickerWithoutTheUserAndThenTheEditableList)
{
    storeUser("u1", "Ann");
    storeUser("u2", "Bo");
    auto form = showForm(false);
    ASSERT_TRUE(UITestDriver::tapText("Invite"));
    advance(1000);
    auto* picker = top<XJOrganizationsBoard_iPhone>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isSelectMode());
    // Whatever the picker hands back, the user is no participant of the user's own meeting.
    picker->confirm({"u1", "u2"});
    advance(1000);
    // The form itself removes the signed-in user, u1, from what the picker confirmed, so one of
    // the two remains.
    ASSERT_EQ(form->selectUserArray().size(), 1u);
    EXPECT_EQ(form->selectUserArray()[0]->ID(), "u2");
    EXPECT_EQ(form->partLabel()->text(), "Bo");
    // Confirming may leave more than one board above the form, so boards are popped until the form
    // is on top again.
    while (stack->topBoard() != form.get()) {
        stack->popBoardAnimated(false);
        advance(1000);
    }

    ASSERT_TRUE(UITestDriver::tapText("Invite"));
    advance(1000);
    // The same button now opens the attendee list, because somebody is already selected.
    auto* list = top<MeetingAttendeeListBoard_iPhone>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->canEdit());
    list->toggleSelectMode();
    list->deleteUser();
    // The form is read without going back to it: a deletion in the list changes the selection and
    // the label straight away.
    EXPECT_TRUE(form->selectUserArray().empty());
    EXPECT_EQ(form->partLabel()->text(), "");

    // The session lost its user while the picker was open: nobody is taken, and the form says why.
    while (stack->topBoard() != form.get()) {
        stack->popBoardAnimated(false);
        advance(1000);
    }
    ASSERT_TRUE(UITestDriver::tapText("Invite"));
    advance(1000);
    // With the selection empty again, the button leads to the picker as it did the first time.
    picker = top<XJOrganizationsBoard_iPhone>();
    ASSERT_NE(picker, nullptr);
    // The user id is emptied only after the picker has opened, so the form must look at it again
    // when the selection is confirmed and not rely on an earlier check.
    LoginModel::sharedInstance()->loginInfo()->setUserID(std::string());
    picker->confirm({"u2"});
    advance(0);
    EXPECT_TRUE(form->selectUserArray().empty());
    // The search is limited to the form's own view, so a message shown on the picker would not
    // satisfy it.
    EXPECT_NE(UITestDriver::findViewWithTextIn(*form->view(), "Please check your network"), nullptr);
}

TEST_F(MeetingCreateBoardTest, ABoardThatGoesTakesItselfOffTheKitAndLeavesAnotherDelegateThere)
{
    // The kit holds its delegate by a plain pointer: one left naming a board that is gone would be
    // called after it was freed.
    struct OtherDelegate : DEVoviVIRERDelegate {} other;
    DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
    // One pass has the form as the delegate, the other a foreign object. The form must clear the
    // pointer in the first and leave it alone in the second.
    for (const bool boardIsDelegate : {true, false}) {
        // A weak pointer watches the form without keeping it alive; the inner block drops the
        // test's own shared pointer.
        std::weak_ptr<oskit::board::Board> gone;
        {
            auto form = showForm(false);
            gone = form;
            kit.setConfUISDKDelegate(boardIsDelegate ? static_cast<DEVoviVIRERDelegate*>(form.get()) : &other);
            stack->popBoardAnimated(false);
            advance(1000);
        }
        oskit::MainQueue::runUntilIdle();
        // If something still held the form, its destructor would not have run and the next check
        // would say nothing about cleaning up, so the test stops here.
        ASSERT_TRUE(gone.expired()) << boardIsDelegate;
        EXPECT_EQ(kit.confUISDKDelegate(), boardIsDelegate ? nullptr : &other) << boardIsDelegate;
    }
    // The foreign delegate is a local of this test, so the kit must let go of it before the test
    // returns.
    kit.setConfUISDKDelegate(nullptr);
}

TEST_F(MeetingCreateBoardTest, AFailedCreationShowsTheErrorAndSendsNothing)
{
    auto form = showForm(false);
    form->setSelectUserArray({storeUser("u2", "Bo")});
    // The code needs 64 bits: 3 in the upper half and 5 in the lower make 12884901893. A plain int
    // shifted by 32 would be undefined, hence the explicit type.
    form->TBConfKit_OnMeetingCreated_WithErrorCode_WithErrorMsg_WithJoinCmd(nullptr, (std::int64_t{3} << 32) | 5, "",
                                                                            "");
    // The tip comes up only after this delay, so an immediate search would not find it.
    advance(CreateMeetBoard_iPhone::ERROR_TIP_DELAY_MS);
    EXPECT_NE(UITestDriver::findViewWithText("Meeting system error"), nullptr);
    EXPECT_TRUE(storedByUid().empty());
}

// No conference site answers at the site's address: the create fails there, and the app is no
// longer in a call, so that calls coming in ring instead of being answered busy.
TEST_F(MeetingCreateBoardTest, ACreationTheSiteRefusesShowsTheErrorAndLeavesTheAppOutOfTheCall)
{
    auto form = showForm(false);
    form->subjectField()->setText("Weekly");
    form->setSelectUserArray({storeUser("u2", "Bo")});
    ASSERT_TRUE(UITestDriver::tap(*form->createButton()));
    // The flag is set with the tap, before the outcome is known, so every way a creation can fail
    // has to take it back.
    EXPECT_TRUE(root->inCall);
    // The failure comes from a real connection attempt, whose duration the simulated clock does
    // not govern. Each round therefore moves the clock by 10 ms and looks again.
    ASSERT_TRUE(pumpUntil([&] {
        advance(10);
        return UITestDriver::findViewWithText("Meeting system error") != nullptr;
    }));
    EXPECT_FALSE(root->inCall);
    EXPECT_TRUE(storedByUid().empty());
}

TEST_F(MeetingCreateBoardTest, WithoutAConferenceSiteTheFormSaysSoAndCloses)
{
    // An absent key in the login information is how an account without a conference site looks to
    // the form.
    LoginModel::sharedInstance()->loginInfo()->setVideo_tq_key(std::nullopt);
    for (const bool live : {false, true}) {
        auto form = showForm(live);
        form->subjectField()->setText("Weekly");
        form->setSelectUserArray({storeUser("u2", "Bo")});
        form->createMeeting();
        auto alert = std::dynamic_pointer_cast<UIAlertController>(stack->presentedViewController());
        ASSERT_NE(alert, nullptr) << live;
        EXPECT_EQ(alert->alertTitle().value_or(""), "Prompt");
        EXPECT_EQ(alert->message().value_or(""), "Server does not support");
        // Unlike a missing topic, this cannot be put right on the form, so the button is disabled.
        EXPECT_FALSE(form->createButton()->isEnabled());
        EXPECT_FALSE(root->inCall);
        advance(2000);
        // The form has removed itself within the two seconds. The alert belongs to the stack and
        // outlives it, so the test dismisses it before the next pass presents its own.
        EXPECT_EQ(stack->topBoard(), first.get()) << live;
        stack->dismissViewControllerAnimated_completion(false);
        advance(0);
    }
}

TEST_F(MeetingCreateBoardTest, AMeetingIsCreatedThroughTheKitAndItsEndClosesTheForm)
{
    auto form = showForm(false);
    form->subjectField()->setText("Weekly");
    form->setSelectUserArray({storeUser("u2", "Bo")});
    // The capture starts before the tap, since the command is read from the line the kit logs
    // while creating.
    oskit::LogCapture log;
    ASSERT_TRUE(UITestDriver::tap(*form->createButton()));
    EXPECT_TRUE(root->inCall);
    EXPECT_FALSE(form->createButton()->isEnabled());
    EXPECT_EQ(DEVoviVIRER::shareInstance().confUISDKDelegate(), form.get());

    std::string created;
    for (const std::string& line : log.messages()) {
        // The prefix "createConf, json = " is 19 characters long, so the rest is the bare JSON. If
        // several lines match, the last one counts.
        if (line.rfind("createConf, json = ", 0) == 0) created = line.substr(19);
    }
    const auto command = oskit::JsonText::parse(created);
    ASSERT_TRUE(command) << created;
    EXPECT_EQ((*command)["displayname"], "Ann");
    EXPECT_EQ((*command)["username"], "Ann@S1");
    EXPECT_EQ((*command)["meetingTopic"], "Weekly");
    EXPECT_EQ((*command)["meetingStartTime"], "1704067205");
    // The id does not exist yet, as it comes with the kit's answer, and a host password belongs to
    // the command for a live only.
    EXPECT_FALSE(command->isMember("meetingId"));
    EXPECT_FALSE(command->isMember("meetingHostPwd"));

    // The kit reports the meeting left: the form says so and closes half a second later.
    form->TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin(nullptr, 0, "", false);
    EXPECT_FALSE(root->inCall);
    EXPECT_NE(UITestDriver::findViewWithText("Operation successful"), nullptr);
    // One millisecond before the delay ends the form must still be on top, which shows that it
    // does not close early and hide its message.
    advance(CreateMeetBoard_iPhone::CLOSE_DELAY_MS - 1);
    EXPECT_EQ(top<CreateMeetBoard_iPhone>(), form.get());
    advance(1000);
    EXPECT_EQ(stack->topBoard(), first.get());
}

TEST_F(MeetingCreateBoardTest, ALiveIsHostedInTheMeetingWindowAndTheLivesExitClosesTheForm)
{
    auto form = showForm(true);
    form->subjectField()->setText("Launch");
    form->setSelectUserArray({storeUser("u2", "Bo")});
    ASSERT_TRUE(UITestDriver::tap(*form->createButton()));
    EXPECT_TRUE(root->inCall);
    // A live goes through the app's own meeting window instead of handing the command to the kit
    // from the form, so the command is read from that window.
    ASSERT_TRUE(XJ_MeetingWindow::isMeeting());
    auto meetingWindow = XJ_MeetingWindow::shareInstance();
    auto hostView = std::dynamic_pointer_cast<XJ_CreateMeetingView>(meetingWindow->hostedView());
    ASSERT_NE(hostView, nullptr);
    const auto command = oskit::JsonText::parse(meetingWindow->jsonCmd());
    ASSERT_TRUE(command);
    EXPECT_EQ((*command)["sitename"], "127.0.0.1:9");
    // A live is created under the user's id, whereas a meeting carries the display name "Ann".
    EXPECT_EQ((*command)["displayname"], "u1");
    EXPECT_EQ((*command)["username"], "u1@S1");
    EXPECT_EQ((*command)["meetingTopic"], "Launch");
    EXPECT_EQ((*command)["meetingHostPwd"], "704219");

    // The live's end closes the form, which gives up the in-call flag with its views.
    oskit::NotificationCenter::defaultCenter().post(XJ_CreateMeetingView::ExitVideoBroadcastLive());
    advance(1000);
    // The notification closes the form only; the meeting window is still there and is ended
    // separately below.
    EXPECT_EQ(stack->topBoard(), first.get());
    EXPECT_FALSE(root->inCall);

    hostView->exitMeeting();
    advance(1000);
    EXPECT_FALSE(XJ_MeetingWindow::isMeeting());
    // Ending the hosted view after the form has gone must not pop a further board.
    EXPECT_EQ(stack->topBoard(), first.get());
}

// Over the loopback company: alice invites bob, who is signed in elsewhere.
class MeetingInvitationEndToEndTest : public LoopbackCompanyFixture {};

TEST_F(MeetingInvitationEndToEndTest, TheCreatedMeetingsInvitationReachesTheAttendeeAndIsStoredRead)
{
    // A fatal assertion inside logIn returns from that helper only, so the wrapper is needed to
    // stop the test as well. The condition waits until the colleague is known, because the form
    // takes its participant from that lookup.
    ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001", [] { return XJDataHelper::getUserByUserIDList({"10002"}).size() == 1; }));
    ASSERT_TRUE(LoginModel::sharedInstance()->openUserLocalDatabase());
    testkit::CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "1").cmdStatus, 0);

    auto form = oskit::board::Board::board<CreateMeetBoard_iPhone>();
    stack->pushBoard_animated(form, false);
    advance(0);
    form->subjectField()->setText("Weekly");
    form->setSelectUserArray(XJDataHelper::getUserByUserIDList({"10002"}));
    // An answer that names no meeting sends no invitation; the next one, in order, does.
    form->TBConfKit_OnMeetingCreated_WithErrorCode_WithErrorMsg_WithJoinCmd(nullptr, 0, "", R"({"username":"x"})");
    form->TBConfKit_OnMeetingCreated_WithErrorCode_WithErrorMsg_WithJoinCmd(
        nullptr, 0, "", R"({"meetingId":"1000123","meetingPassword":"004711","username":"x"})");

    // Each call queries the database afresh, so the count and the contents are both read from what
    // was stored.
    const auto storedRecords = [] { return oskit::board::ActiveRecordQuery<MeetingModel>().fetch().records; };
    // Two answers came in but one record exists: the answer without a meeting id stored nothing
    // and did not keep the next from being handled.
    ASSERT_EQ(storedRecords().size(), 1u);
    std::optional<testkit::MessagingFrame> invitation;
    // Bob is asked with a short wait in each round, so that the app's side gets its turn to send
    // between the attempts.
    ASSERT_TRUE(runUntil([&] { return (invitation = bob.next(XJCmdCode::CMD_NTE_AV_MEETING(), 10)).has_value(); }));
    EXPECT_NE(invitation->content.find("1000123;004711"), std::string::npos) << invitation->content;

    const auto stored = storedRecords();
    EXPECT_EQ(stored[0].meetingID, "1000123");
    // The password stays text on its whole way; as a number it would have lost its leading zeros.
    EXPECT_EQ(stored[0].meetingPwd, "004711");
    EXPECT_EQ(stored[0].subject, "Weekly");
    EXPECT_EQ(stored[0].cmdName, "MeetReq");
    // The sender's own record is stored as read, although a model made from a command starts with
    // 0.
    EXPECT_EQ(stored[0].isRead, 1);
    EXPECT_EQ(stored[0].sendName, LoginModel::sharedInstance()->loginInfo()->userName().value_or("?"));
    EXPECT_EQ(stored[0].receiveUsers, "10002");
}

TEST_F(MeetingInvitationEndToEndTest, ALivesInvitationReachesTheAttendeeAndIsKeptAsTheUsersOwnLive)
{
    ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001", [] { return XJDataHelper::getUserByUserIDList({"10002"}).size() == 1; }));
    ASSERT_TRUE(LoginModel::sharedInstance()->openUserLocalDatabase());
    testkit::CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "1").cmdStatus, 0);

    // The live's window, once the kit created the live, invites and keeps the record.
    auto live = UIView::create<XJ_CreateMeetingView>("{}", XJDataHelper::getUserByUserIDList({"10002"}), "Friday live");
    // The callback is called directly with the "id;password" text, so neither a kit nor a site
    // takes part. The same text is then expected in the invitation.
    live->onCreateMeeting("1000123;004711");
    std::optional<testkit::MessagingFrame> invitation;
    ASSERT_TRUE(runUntil([&] { return (invitation = bob.next(XJCmdCode::CMD_NTE_AV_MEETING(), 10)).has_value(); }));
    EXPECT_NE(invitation->content.find("1000123;004711"), std::string::npos) << invitation->content;

    const auto stored = oskit::board::ActiveRecordQuery<MeetingModel>().fetch().records;
    ASSERT_EQ(stored.size(), 1u);
    // This name is what puts the record into the list of lives, since storedInvitations selects by
    // it.
    EXPECT_EQ(stored[0].cmdName, "LiveMeetReq");
    EXPECT_EQ(stored[0].meetingID, "1000123");
    EXPECT_EQ(stored[0].subject, "Friday live");
    EXPECT_EQ(stored[0].isRead, 1);
    EXPECT_EQ(stored[0].receiveUsers, "10002");
}

}  // namespace meeting_create_board_test
