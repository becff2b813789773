/*
 * Drives the meeting details board and the participant list through taps and simulated time, and
 * checks what they show, store and hand to the conference kit. The tests save invitations, open
 * one on the board stack, act on it, move time on and then read back the views, the store and the
 * root's in-call flag. That flag, the kit's delegate and the kit itself are shared state, so a
 * join has to be undone before the next test begins. The last test joins through a loopback
 * conference site instead, and follows the refusal from the site to the alert that closes the
 * kit's screen.
 */
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERNotifications.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/Meeting/CreateMeetBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingAttendeeListBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingDetailBoard_iPhone.h"
#include "ZULPro/view/Meeting/tests/MeetingScreenFixture.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UIAlertController.h"
#include "ZULPro/view/contants/GroupMemberCell_iPhone.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

namespace meeting_detail_board_test {

using namespace oskit::ui;

class MeetingDetailBoardTest : public MeetingScreenFixture {
protected:
    // Undoes what a join leaves behind, from the outside in: the screen presented over the top
    // board, then work still waiting on the main queue, then the kit. The kit is one shared
    // instance, so a module initialised by one test would otherwise still be there in the next. It
    // is destroyed only if a join initialised it, as many tests here never join.
    void TearDown() override
    {
        if (auto* shown = stack->topBoard(); shown && shown->presentedViewController()) {
            shown->dismissViewControllerAnimated_completion(false);
        }
        oskit::MainQueue::runUntilIdle();
        DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
        if (kit.bInitModule()) kit.destroyModule();
        MeetingScreenFixture::TearDown();
    }

    // Builds the list without going through the details, which is how a test gets one that can be
    // edited; the list that the details open is read-only.
    static std::shared_ptr<MeetingAttendeeListBoard_iPhone> attendeeList(std::vector<std::shared_ptr<XJUser>> users,
                                                                         bool canEdit)
    {
        auto list = oskit::board::Board::board<MeetingAttendeeListBoard_iPhone>();
        list->setAttendeeArray(std::move(users));
        list->setCanEdit(canEdit);
        return list;
    }

    // Finds the member view by its tag inside the table cell's content view. The result is null
    // both when the table has no cell for the row and when the tagged view is of another type.
    static std::shared_ptr<GroupMemberCell_iPhone> memberRow(MeetingAttendeeListBoard_iPhone& list, long row)
    {
        auto cell = list.tableView()->cellForRowAtIndexPath({0, row});
        return cell ? std::dynamic_pointer_cast<GroupMemberCell_iPhone>(
                          cell->contentView()->viewWithTag(MeetingAttendeeListBoard_iPhone::CELL_TAG))
                    : nullptr;
    }
};

TEST_F(MeetingDetailBoardTest, TheDetailsShowTheInvitationWithItsKnownParticipantsAndMarkItRead)
{
    storeUser("u2", "Bo");
    storeUser("u3", "Cy");
    MeetingModel record = storeInvitation("g1", "MeetReq", "1700000000000000");
    // The middle ID has no stored user and so drops out of the text. The names follow the order of
    // this list, not the order in which the users were stored: u3 then u2 gives "Cy" before "Bo".
    record.receiveUsers = "u3;gone;u2";
    ASSERT_TRUE(record.save());

    auto details = showDetails(record);
    EXPECT_EQ(details->title(), "Meeting Info");
    EXPECT_EQ(details->valueText({0, 0}), "Topic g1");
    EXPECT_EQ(details->valueText({0, 1}), "4711");
    EXPECT_EQ(details->valueText({1, 0}), record.meetingTimeText());
    EXPECT_EQ(details->valueText({1, 1}), "Bo");
    EXPECT_EQ(details->attendees(), "Cy、Bo");
    // Opening the details is enough to mark the invitation read. The check reads the stored
    // record, because the local one is a copy taken earlier.
    EXPECT_EQ(storedByUid()[0].isRead, 1);
    drawScreen("meeting_details");

    // Row 1 of section 2 is the participants row; tapping it pushes the list, and the time that
    // follows lets the push finish.
    tapRow(*details->tableView(), 2, 1);
    advance(1000);
    auto* list = top<MeetingAttendeeListBoard_iPhone>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "Participants");
    // It leads back with "Back", not with the details' title.
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithTextIn(*stack->navigationBar(), "< Back"), nullptr);
    EXPECT_EQ(UITestDriver::findViewWithTextIn(*stack->navigationBar(), "< Meeting Info"), nullptr);
    EXPECT_EQ(list->attendeeArray().size(), 2u);
    EXPECT_FALSE(list->canEdit());
    // A read-only list has no bottom bar at all, whereas an editable one has a bar that stays
    // hidden until editing begins.
    EXPECT_EQ(list->bottomView(), nullptr);
    EXPECT_EQ(list->navigationItem()->rightBarButtonItem(), nullptr);
}

TEST_F(MeetingDetailBoardTest, AParticipantNamedTwiceInTheInvitationIsListedOnce)
{
    storeUser("u2", "Bo");
    storeUser("u3", "Cy");
    MeetingModel record = storeInvitation("g1", "MeetReq", "1700000000000000");
    // A sender's list that repeats a receiver.
    record.receiveUsers = "u2;u3;u2;u2";
    ASSERT_TRUE(record.save());

    auto details = showDetails(record);
    // The first mention of a user decides the place and later ones are skipped, so u2, u3, u2, u2
    // comes out as u2, u3.
    EXPECT_EQ(details->attendees(), "Bo、Cy");
    tapRow(*details->tableView(), 2, 1);
    advance(1000);
    auto* list = top<MeetingAttendeeListBoard_iPhone>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->attendeeArray().size(), 2u);
    EXPECT_EQ(list->attendeeArray()[0]->ID(), "u2");
    EXPECT_EQ(list->attendeeArray()[1]->ID(), "u3");
}

TEST_F(MeetingDetailBoardTest, TheDetailsSectionsAreSetApartByFifteenPoints)
{
    auto details = showDetails(storeInvitation("g1", "MeetReq", "1700000000000000"));
    const auto& table = *details->tableView();
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({0, 0}).origin.y, 15);
    // The first section starts after a gap of 15 and holds two rows of 44, and a second gap of 15
    // follows: 15 + 88 + 15 = 118.
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({1, 0}).origin.y, 15 + 2 * 44 + 15);
}

TEST_F(MeetingDetailBoardTest, JoinHandsTheKitTheRecordsMeetingAndKeepsTheInCallFlagUntilTheKitReports)
{
    MeetingModel record = storeInvitation("g1", "MeetReq", "1700000000000000");
    auto details = showDetails(record);
    // The capture has to be in place before the tap, since the join command is read from the log
    // lines written during it.
    oskit::LogCapture log;
    ASSERT_TRUE(UITestDriver::tapText("Join"));
    EXPECT_TRUE(root->inCall);
    EXPECT_EQ(DEVoviVIRER::shareInstance().confUISDKDelegate(), details.get());

    // The kit's screen joins with the record's meeting (its log hides the password).
    std::string joined;
    for (const std::string& line : log.messages()) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. The prefix is 20 characters long, and what follows it is the JSON
        // command. If several lines match, the last one is kept.
        if (line.rfind("joinConf, content = ", 0) == 0) joined = line.substr(20);
    }
    const auto command = oskit::JsonText::parse(joined);
    ASSERT_TRUE(command) << joined;
    EXPECT_EQ((*command)["meetingId"], "4711");
    EXPECT_EQ((*command)["meetingTopic"], "Topic g1");
    EXPECT_EQ((*command)["displayname"], "Ann");
    EXPECT_EQ((*command)["username"], "Ann@S1");

    // No conference site answers at this address: the kit reports the failed join once the
    // refused connection comes back.
    EXPECT_TRUE(pumpUntil([&] {
        advance(10);
        return !root->inCall;
    }));
}

// However the join ends, joined or left (the user left while it was joining), the kit's report
// takes the app out of the call the details put it in.
TEST_F(MeetingDetailBoardTest, TheKitsReportOfTheMeetingJoinedOrLeftGivesUpTheInCallFlag)
{
    using Report = bool (DEVoviVIRERDelegate::*)(UIViewController*, std::int64_t, const std::string&, bool);
    // Both callbacks have the same signature, so one loop can call either through a member
    // pointer. The name serves as the guid of the round's invitation and as the label on a
    // failure.
    const std::pair<const char*, Report> reports[] = {
        {"joined", &DEVoviVIRERDelegate::TBConfKit_OnMeetingJoined_WithErrorCode_WithErrorMsg_WithReJoin},
        {"left", &DEVoviVIRERDelegate::TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin}};
    for (const auto& [name, report] : reports) {
        auto details = showDetails(storeInvitation(name, "MeetReq", "1700000000000000"));
        ASSERT_TRUE(UITestDriver::tapText("Join")) << name;
        ASSERT_TRUE(root->inCall) << name;
        // The report is sent through the delegate the kit really holds, which shows that the join
        // registered these details and not merely that they have the method.
        DEVoviVIRERDelegate* told = DEVoviVIRER::shareInstance().confUISDKDelegate();
        ASSERT_EQ(told, details.get()) << name;
        EXPECT_TRUE((told->*report)(nullptr, 0, "", false)) << name;
        EXPECT_FALSE(root->inCall) << name;
        EXPECT_EQ(top<MeetingDetailBoard_iPhone>(), details.get()) << name;
        // Whatever the join presented goes before the board is popped, so that the second round
        // starts again from the first board.
        details->dismissViewControllerAnimated_completion(false);
        stack->popBoardAnimated(false);
        advance(1000);
    }
}

TEST_F(MeetingDetailBoardTest, DeleteRemovesAReceivedInvitationButKeepsTheUsersOwn)
{
    MeetingModel received = storeInvitation("in", "MeetReq", "1700000000000000");
    MeetingModel own = storeInvitation("out", "MeetReq", "1600000000000000");
    // The sender is what makes this invitation the user's own: u1 is the signed-in user. It is
    // saved again so that the store agrees with the copy given to the details.
    own.sendID = "u1";
    ASSERT_TRUE(own.save());

    auto ownDetails = showDetails(own);
    ASSERT_TRUE(UITestDriver::tapText("Delete Meeting"));
    advance(1000);
    // For the user's own meeting the tap changes nothing: the details stay open and both records
    // are still stored.
    EXPECT_EQ(top<MeetingDetailBoard_iPhone>(), ownDetails.get());
    EXPECT_EQ(storedByUid().size(), 2u);
    stack->popBoardAnimated(false);
    advance(1000);

    auto details = showDetails(received);
    ASSERT_TRUE(UITestDriver::tapText("Delete Meeting"));
    // One millisecond before the delay ends, the success message and the details must both still
    // be on screen. The next step passes the end of the delay, and the board is gone.
    advance(MeetingDetailBoard_iPhone::CLOSE_DELAY_MS - 1);
    EXPECT_EQ(top<MeetingDetailBoard_iPhone>(), details.get());
    EXPECT_NE(UITestDriver::findViewWithText("Operation successful"), nullptr);
    advance(1000);
    EXPECT_EQ(stack->topBoard(), first.get());
    const auto left = storedByUid();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].guid, "out");
}

TEST_F(MeetingDetailBoardTest, TheCloseAfterADeleteTakesTheDetailsAwayEvenWithABoardPushedOverThem)
{
    MeetingModel received = storeInvitation("in", "MeetReq", "1700000000000000");
    auto details = showDetails(received);
    ASSERT_TRUE(UITestDriver::tapText("Delete Meeting"));
    // No time passes between the delete and this tap, so the participant list is pushed while the
    // close is still pending.
    tapRow(*details->tableView(), 2, 1);
    ASSERT_NE(top<MeetingAttendeeListBoard_iPhone>(), nullptr);

    advance(MeetingDetailBoard_iPhone::CLOSE_DELAY_MS + 1000);
    EXPECT_EQ(stack->topBoard(), first.get());
    // The stack size matters as well as the top board. A close that popped just the topmost board
    // would take away the participant list and leave the deleted meeting's details showing.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(MeetingDetailBoardTest, TheDetailsAndTheFormLeaveAnInCallFlagTheyDidNotSet)
{
    MeetingModel record = storeInvitation("g1", "MeetReq", "1700000000000000");
    auto form = oskit::board::Board::board<CreateMeetBoard_iPhone>();
    root->inCall = true;  // a live going on in the meeting window
    for (const auto& board : std::vector<std::shared_ptr<oskit::board::Board>>{showDetails(record), form}) {
        // showDetails has already pushed the details while the vector was being built, but the
        // form has not been pushed yet. Without this test the details would be pushed a second
        // time.
        if (stack->topBoard() != board.get()) push(board);
        stack->popBoardAnimated(false);
        advance(1000);
        EXPECT_EQ(stack->topBoard(), first.get());
        EXPECT_TRUE(root->inCall) << board->title();
    }

    // The details' own join still gives its flag up with the board, and when the meeting's screen
    // is taken away without a report (a sign-out). The kit's report of the join is kept from them.
    root->inCall = false;
    // The first round closes the board and the second removes the meeting's screen by notification
    // while the details stay open. Either way the details must release the flag that their own
    // join set.
    for (const bool screenTakenAway : {false, true}) {
        auto details = showDetails(record);
        details->joinMeeting();
        ASSERT_TRUE(root->inCall) << screenTakenAway;
        DEVoviVIRER::shareInstance().setConfUISDKDelegate(nullptr);
        if (screenTakenAway) {
            oskit::NotificationCenter::defaultCenter().post(devovivirer::kDestroyConfUINotification);
            EXPECT_EQ(stack->topBoard(), details.get());
        } else {
            stack->popBoardAnimated(false);
        }
        advance(1000);
        EXPECT_FALSE(root->inCall) << screenTakenAway;
        // The second round leaves the details on the stack, so it is unwound here to the first
        // board; after the first round there is nothing left to pop.
        stack->popToBoard_animated(first.get(), false);
        advance(1000);
    }
}

// The kit holds its delegate by a plain pointer: closed details take themselves off it, and leave
// the create-meeting board there when that holds it.
TEST_F(MeetingDetailBoardTest, ClosedDetailsTakeThemselvesOffTheKitAndLeaveTheFormsDelegateThere)
{
    MeetingModel record = storeInvitation("g1", "MeetReq", "1700000000000000");
    DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
    auto form = oskit::board::Board::board<CreateMeetBoard_iPhone>();
    DEVoviVIRERDelegate* formDelegate = form.get();
    for (const bool detailsAreDelegate : {true, false}) {
        // A weak pointer shows whether the board has really been destroyed without keeping it
        // alive. The inner scope ends the test's own reference, and the queue is then run because
        // waiting work may still hold the board.
        std::weak_ptr<oskit::board::Board> gone;
        {
            auto details = showDetails(record);
            gone = details;
            // The cast gives both arms of the conditional the same pointer type, and it is the
            // delegate part of the board that the kit stores.
            kit.setConfUISDKDelegate(detailsAreDelegate ? static_cast<DEVoviVIRERDelegate*>(details.get()) : formDelegate);
            stack->popBoardAnimated(false);
            advance(1000);
        }
        oskit::MainQueue::runUntilIdle();
        ASSERT_TRUE(gone.expired()) << detailsAreDelegate;
        EXPECT_EQ(kit.confUISDKDelegate(), detailsAreDelegate ? nullptr : formDelegate) << detailsAreDelegate;
    }
    // The form is destroyed when the test body ends, which is before TearDown uses the kit, so its
    // plain pointer is cleared first.
    kit.setConfUISDKDelegate(nullptr);
}

TEST_F(MeetingDetailBoardTest, ADeleteThatRemovesNothingClaimsNothingAndTheDetailsStay)
{
    MeetingModel received = storeInvitation("in", "MeetReq", "1700000000000000");
    auto details = showDetails(received);
    // The database goes after the details have opened, so they still show a meeting whose record
    // the delete can no longer remove.
    loseUserDatabase();

    ASSERT_TRUE(UITestDriver::tapText("Delete Meeting"));
    advance(0);
    EXPECT_EQ(UITestDriver::findViewWithText("Operation successful"), nullptr);
    // Waiting past the close delay shows that no close was scheduled, not just that none has
    // happened yet.
    advance(MeetingDetailBoard_iPhone::CLOSE_DELAY_MS + 500);
    EXPECT_EQ(top<MeetingDetailBoard_iPhone>(), details.get());
}

TEST_F(MeetingDetailBoardTest, EditingTheParticipantsTicksOthersAndDeletesTheTickedOrAll)
{
    auto self = storeUser("u1", "Ann");
    auto bo = storeUser("u2", "Bo");
    auto cy = storeUser("u3", "Cy");
    auto dee = storeUser("u4", "Dee");
    std::vector<std::vector<std::string>> reported;
    auto list = attendeeList({self, bo, cy, dee}, true);
    // The block receives the users who remain after a delete, not those removed. Each call is kept
    // as a list of IDs, so the newest result is at the back.
    list->setDeleteBlock([&](const MeetingAttendeeListBoard_iPhone::Users& users) {
        std::vector<std::string> ids;
        for (const auto& user : users) ids.push_back(user->ID().value_or(""));
        reported.push_back(ids);
    });
    push(list);
    list->showNavigationBarAnimated(false);
    window->layoutIfNeeded();
    ASSERT_TRUE(list->bottomView()->isHidden());

    ASSERT_TRUE(UITestDriver::tapText("Edit"));
    EXPECT_TRUE(list->isSelectMode());
    EXPECT_FALSE(list->bottomView()->isHidden());
    // With nothing ticked the button acts on the whole list, and its title says so. The first tick
    // changes it to "Delete".
    EXPECT_EQ(list->deleteBtn()->titleForState(UIControlStateNormal), "Delete All");
    window->layoutIfNeeded();
    EXPECT_TRUE(memberRow(*list, 0)->choose()->isHidden()) << "the signed-in user has no tick box";
    EXPECT_FALSE(memberRow(*list, 1)->choose()->isHidden());

    // Row 0 is the signed-in user, who cannot be ticked, so this tap must leave the selection
    // alone. Only the tap on row 2 counts, which gives u3.
    tapRow(*list->tableView(), 0);
    tapRow(*list->tableView(), 2);
    EXPECT_EQ(list->selectedUserList(), std::vector<std::string>{"u3"});
    EXPECT_EQ(list->deleteBtn()->titleForState(UIControlStateNormal), "Delete");
    drawScreen("meeting_attendees_edit");

    // The user deletes with the button on the bar.
    ASSERT_TRUE(UITestDriver::tapText("Delete"));
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), (std::vector<std::string>{"u1", "u2", "u4"}));
    // A delete does not end editing; the user leaves it with "Cancel".
    EXPECT_TRUE(list->isSelectMode());

    ASSERT_TRUE(UITestDriver::tapText("Cancel"));
    EXPECT_FALSE(list->isSelectMode());
    EXPECT_TRUE(list->bottomView()->isHidden());
    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tapText("Edit"));
    // Nothing is ticked after editing starts again, so this takes the "Delete All" path. It also
    // removes the signed-in user, who cannot be ticked singly, and the block is given an empty
    // list.
    list->deleteUser();
    EXPECT_TRUE(reported.back().empty());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
}

// Over the loopback company: the details join through the company's own conference site.
class MeetingJoinEndToEndTest : public LoopbackCompanyFixture {
protected:
    // The queue is run while this test's root is still the shared one, so late work finds it in
    // place. The shared root is then cleared, or it would outlast the test.
    void TearDown() override
    {
        oskit::MainQueue::runUntilIdle();
        DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
        if (kit.bInitModule()) kit.destroyModule();
        AppRootBoard::setShared({});
        LoopbackCompanyFixture::TearDown();
    }

    std::shared_ptr<MeetingInCallRoot> root = std::make_shared<MeetingInCallRoot>();
};

TEST_F(MeetingJoinEndToEndTest, AMeetingTheSiteDoesNotKnowIsRefusedThereAndJoinsNothing)
{
    // A failed ASSERT inside logIn returns from logIn alone; this wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001"));
    AppRootBoard::setShared(root);
    // The join takes the conference site's address from the login data, so it is pointed at the
    // loopback site before the details open.
    LoginModel::sharedInstance()->loginInfo()->setVideo_tq_key(company.conferenceSite().siteUrl());
    ASSERT_TRUE(LoginModel::sharedInstance()->openUserLocalDatabase());
    MeetingModel record;
    record.guid = "g1";
    record.cmdName = "MeetReq";
    record.meetingID = "999999";
    record.meetingPwd = "123456";
    record.subject = "Gone";
    ASSERT_TRUE(record.insert());

    auto details = oskit::board::Board::board<MeetingDetailBoard_iPhone>();
    // The details get their own copy of the record, separate from the local one.
    details->setMeetingModel(std::make_shared<MeetingModel>(record));
    stack->pushBoard_animated(details, false);
    advance(0);
    // Both recorders exist before the join starts, so neither outcome can be posted unheard.
    oskit::NotificationRecorder failed("joinconffaild");
    oskit::NotificationRecorder joined("joinConfSucess");
    details->joinMeeting();
    EXPECT_TRUE(root->inCall);
    ASSERT_TRUE(runUntil([&] { return !root->inCall; })) << "the kit never reported the join";
    EXPECT_EQ(joined.count("joinConfSucess"), 0u);
    // The site's refusal is shown as the conference screen's alert, whose button closes it.
    const auto topAlert = [&]() -> std::shared_ptr<UIAlertController> {
        std::shared_ptr<UIViewController> top = window->rootViewController();
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return std::dynamic_pointer_cast<UIAlertController>(top);
    };
    std::shared_ptr<UIAlertController> alert;
    ASSERT_TRUE(runUntil([&] { return (alert = topAlert()) != nullptr; }));
    EXPECT_FALSE(alert->message().value_or("").empty());
    ASSERT_FALSE(alert->actions().empty());
    alert->performAction(alert->actions()[0]);
    // The test lets go of the alert before waiting for the kit's screen to close, so that it does
    // not keep it alive.
    alert.reset();
    EXPECT_TRUE(runUntil([&] { return !DEVoviVIRER::shareInstance().bHasShowUI(); }));
    // Counted at the very end, so a second failure notice sent while the screen was closing would
    // show up here.
    EXPECT_EQ(failed.count("joinconffaild"), 1u);
}

}  // namespace meeting_detail_board_test
