/*
 * Checks the board that lists stored meeting or live invitations: its rows, its empty footer,
 * deletion, and what a tap opens or joins. The tests save invitations first and then open the list
 * for one kind, with false for meetings and true for lives. Where a colour or picture matters they
 * draw the screen and sample its pixels. A meeting row leads to the details board, while a live
 * row is marked read and joined in the shared meeting window through the ConfWithVc set as the
 * application's instance. That instance, the window and the kit outlive a board, so the test that
 * joins a live clears them itself.
 */
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "ZULPro/view/Meeting/ConfWithVc.h"
#include "ZULPro/view/Meeting/CreateMeetBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingCell_iPhone.h"
#include "ZULPro/view/Meeting/MeetingDetailBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/Meeting/tests/MeetingScreenFixture.h"
#include "ZULPro/view/Meeting/window/XJ_JoinMeetingView.h"
#include "ZULPro/view/Meeting/window/XJ_MeetingWindow.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

namespace meeting_list_board_test {

using namespace oskit::ui;

class MeetingListBoardTest : public MeetingScreenFixture {
protected:
    // Gives the board's own cell, which sits under a tag inside the table cell, or null when the
    // table has no cell for that row.
    static std::shared_ptr<MeetingCell_iPhone> rowCell(MeetingListBoard_iPhone& board, long row)
    {
        auto cell = board.tableView()->cellForRowAtIndexPath({0, row});
        if (!cell) return nullptr;
        return std::dynamic_pointer_cast<MeetingCell_iPhone>(cell->contentView()->viewWithTag(MeetingListBoard_iPhone::CELL_TAG));
    }

    // Returns the text of the first label among the footer's direct subviews. An empty result
    // means no footer or a footer without a label, which is how the tests tell that the "No
    // Meeting!" text is absent.
    static std::string footerText(MeetingListBoard_iPhone& board)
    {
        const auto& footer = board.tableView()->tableFooterView();
        if (!footer) return {};
        for (const auto& view : footer->subviews()) {
            if (auto* label = dynamic_cast<UILabel*>(view.get())) return label->text();
        }
        return {};
    }
};

TEST_F(MeetingListBoardTest, EachBoardListsItsKindNewestFirstWithSenderTimeAndUnreadMark)
{
    storeInvitation("old", "MeetReq", "1600000000000000", 1);
    // The live falls between the two meetings in time, and the older meeting is stored first. A
    // list that ignored the kind, or kept the order of storing, would fail the checks below. The
    // last argument of the first record marks it as read.
    storeInvitation("live", "LiveMeetReq", "1650000000000000");
    storeInvitation("new", "MeetReq", "1700000000000000");

    auto meetings = showList(false);
    EXPECT_EQ(meetings->title(), "Video Meeting");
    ASSERT_EQ(meetings->tableView()->numberOfRowsInSection(0), 2);
    auto newest = rowCell(*meetings, 0);
    auto older = rowCell(*meetings, 1);
    ASSERT_TRUE(newest && older);
    EXPECT_EQ(newest->subject()->text(), "Topic new");
    // The expected time comes from the stored record's own formatting, so no fixed clock text is
    // needed. Index 0 is the newest record, the same one as row 0.
    EXPECT_EQ(newest->content()->text(), "Bo " + MeetingModel::storedInvitations("MeetReq")[0]->meetingTimeText());
    EXPECT_FALSE(newest->unread()->isHidden());
    EXPECT_TRUE(older->unread()->isHidden());
    EXPECT_EQ(footerText(*meetings), "");

    const auto screen = drawScreen("meeting_list");
    // The unread mark of the first row shows in its colour; the read row has none.
    const CGRect mark = newest->unread()->convertRect_toView(newest->unread()->bounds(), nullptr);
    const CGRect noMark = older->unread()->convertRect_toView(older->unread()->bounds(), nullptr);
    const CGPoint markCentre{mark.origin.x + mark.size.width / 2, mark.origin.y + mark.size.height / 2};
    const CGPoint noMarkCentre{noMark.origin.x + noMark.size.width / 2, noMark.origin.y + noMark.size.height / 2};
    EXPECT_TRUE(screen_pixels::sameColour(screen_pixels::colourAt(*screen, markCentre), UIColor::colorWithRGBHex(0xF43530)));
    // A hidden mark still has a frame, so the same spot in the read row can be sampled and must
    // not have the mark's colour.
    EXPECT_FALSE(screen_pixels::sameColour(screen_pixels::colourAt(*screen, noMarkCentre), UIColor::colorWithRGBHex(0xF43530)));

    stack->popBoardAnimated(false);
    advance(0);
    auto lives = showList(true);
    EXPECT_EQ(lives->title(), "Video Live");
    ASSERT_EQ(lives->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(rowCell(*lives, 0)->subject()->text(), "Topic live");
}

TEST_F(MeetingListBoardTest, ALiveRowShowsTheLivePictureAndAMeetingRowTheMeetingOne)
{
    storeInvitation("meeting", "MeetReq", "1600000000000000");
    storeInvitation("live", "LiveMeetReq", "1650000000000000");
    // The two pictures are discs of their own colours.
    const struct {
        // Chooses the list to open as well as the picture colour expected in its first row.
        bool live;
        UIColor disc;
    } cases[] = {{false, UIColor::colorWithRGBHex(0x5E97F6)}, {true, UIColor::colorWithRGBHex(0xF57452)}};
    for (const auto& c : cases) {
        auto board = showList(c.live);
        auto row = rowCell(*board, 0);
        ASSERT_NE(row, nullptr) << c.live;
        const auto screen = drawScreen(c.live ? "live_list" : "meeting_list_rows");
        const CGRect icon = row->icon()->convertRect_toView(row->icon()->bounds(), nullptr);
        // Inside the disc, left of the glyph at its centre.
        const CGPoint disc{icon.origin.x + icon.size.width * 0.15, icon.origin.y + icon.size.height / 2};
        EXPECT_TRUE(screen_pixels::sameColour(screen_pixels::colourAt(*screen, disc), c.disc)) << c.live;
        stack->popBoardAnimated(false);
        advance(0);
    }
}

TEST_F(MeetingListBoardTest, AnEmptyListShowsItsOwnTextAndTheNotchedScreenLiftsThePicture)
{
    // The store is not empty here. The meeting list is empty because the one record is a live, so
    // the footer must depend on the listed kind.
    storeInvitation("live", "LiveMeetReq", "1650000000000000");
    auto meetings = showList(false);
    EXPECT_EQ(meetings->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(footerText(*meetings), "No Meeting!");
    const auto screen = drawScreen("meeting_list_empty");
    const auto& picture = meetings->tableView()->tableFooterView()->subviews().front();
    const double plainTop = picture->frame().origin.y;
    // The empty-list picture is drawn where the footer places it, not left blank.
    const CGRect place = picture->convertRect_toView(picture->bounds(), nullptr);
    // Samples the picture's area every 4 points and counts the points that are not white. More
    // than 100 hits means that about 1,600 square points or more are drawn, at 16 for each sample.
    int drawn = 0;
    for (double y = place.origin.y; y < place.origin.y + place.size.height; y += 4) {
        for (double x = place.origin.x; x < place.origin.x + place.size.width; x += 4) {
            drawn += screen_pixels::sameColour(screen_pixels::colourAt(*screen, {x, y}), UIColor::whiteColor()) ? 0 : 1;
        }
    }
    EXPECT_GT(drawn, 100);

    // The picture's position is worked out when the footer is built, so the footer is reloaded
    // after the screen size changes.
    UIScreen::mainScreen().setSize({375, 812}, 3);
    meetings->reloadTableFooterView();
    // The extra height is 812 - 667 = 145. Half of it is 72.5, and taking off the lift of 17
    // leaves the picture 55.5 points lower than before.
    EXPECT_DOUBLE_EQ(meetings->tableView()->tableFooterView()->subviews().front()->frame().origin.y,
                     plainTop + (812 - 667) / 2.0 - 17);
}

TEST_F(MeetingListBoardTest, DeletingTheLastRowLeavesTheEmptyFooterAndTheTableWithoutIt)
{
    storeInvitation("a", "MeetReq", "1600000000000000");
    storeInvitation("b", "MeetReq", "1700000000000000");
    auto meetings = showList(false);
    // Calls the table's delete callback directly in place of a swipe. Row 0 is used both times,
    // because the remaining row moves up after the first delete.
    meetings->tableView_commitEditingStyle_forRowAtIndexPath(*meetings->tableView(), UITableViewCellEditingStyle::deleteStyle, {0, 0});
    EXPECT_EQ(meetings->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(footerText(*meetings), "");
    meetings->tableView_commitEditingStyle_forRowAtIndexPath(*meetings->tableView(), UITableViewCellEditingStyle::deleteStyle, {0, 0});
    EXPECT_EQ(meetings->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(footerText(*meetings), "No Meeting!");
    EXPECT_TRUE(storedByUid().empty());
}

TEST_F(MeetingListBoardTest, ARowWhoseRecordCannotBeDeletedStaysListed)
{
    storeInvitation("a", "MeetReq", "1600000000000000");
    auto meetings = showList(false);
    // The list has already loaded its row when the database goes, so the delete reaches a record
    // it cannot remove. The row must then stay in both the board's data and the table.
    loseUserDatabase();
    meetings->tableView_commitEditingStyle_forRowAtIndexPath(*meetings->tableView(), UITableViewCellEditingStyle::deleteStyle, {0, 0});
    EXPECT_EQ(meetings->messageList().size(), 1u);
    EXPECT_EQ(meetings->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(footerText(*meetings), "");
}

TEST_F(MeetingListBoardTest, AMeetingRowOpensItsDetailsAndLiveRowsAreMarkedReadWhenTapped)
{
    storeInvitation("m", "MeetReq", "1600000000000000");
    auto meetings = showList(false);
    tapRow(*meetings->tableView(), 0);
    advance(1000);
    auto* details = top<MeetingDetailBoard_iPhone>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->meetingModel()->guid, "m");
    EXPECT_FALSE(details->isLiveOrNot());
    // Two boards are open by now, the details and the list beneath them, so both are popped before
    // the live list is shown.
    stack->popBoardAnimated(false);
    stack->popBoardAnimated(false);
    advance(1000);

    storeInvitation("l", "LiveMeetReq", "1650000000000000");
    auto lives = showList(true);
    EXPECT_FALSE(rowCell(*lives, 0)->unread()->isHidden());
    tapRow(*lives->tableView(), 0);
    // Unlike a meeting row, a live row opens no details: the list stays on top, and the mark in
    // the row disappears at once.
    EXPECT_EQ(top<MeetingListBoard_iPhone>(), lives.get());
    EXPECT_TRUE(rowCell(*lives, 0)->unread()->isHidden());
    // Records come back in the order they were stored, so index 1 is the live, which was added
    // after the meeting.
    EXPECT_EQ(storedByUid()[1].isRead, 1);
}

TEST_F(MeetingListBoardTest, ALiveRowIsJoinedInTheMeetingWindowThroughTheApplicationsGlue)
{
    // The instance has to be set before the tap, because a live row is joined through it.
    auto glue = std::make_shared<ConfWithVc>();
    ConfWithVc::setApplicationInstance(glue);
    storeInvitation("l1", "LiveMeetReq", "1650000000000000");
    storeInvitation("l2", "LiveMeetReq", "1600000000000000");
    auto lives = showList(true);
    tapRow(*lives->tableView(), 0);
    ASSERT_TRUE(XJ_MeetingWindow::isMeeting());
    auto meetingWindow = XJ_MeetingWindow::shareInstance();
    // This pointer is kept to identify the view later: if the second live were joined, the window
    // would no longer host the same one.
    auto* joinView = dynamic_cast<XJ_JoinMeetingView*>(meetingWindow->hostedView().get());
    ASSERT_NE(joinView, nullptr);
    ASSERT_NE(joinView->model(), nullptr);
    EXPECT_EQ(joinView->model()->guid, "l1");
    const auto command = oskit::JsonText::parse(meetingWindow->jsonCmd());
    ASSERT_TRUE(command);
    EXPECT_EQ((*command)["module"], 19);
    EXPECT_EQ((*command)["sitename"], "127.0.0.1:9");
    // The live's command carries the user's ID as the display name, whereas a join from the
    // details sends the name "Ann".
    EXPECT_EQ((*command)["displayname"], "u1");
    EXPECT_EQ((*command)["username"], "u1@S1");
    EXPECT_EQ((*command)["meetingId"], "4711");
    EXPECT_EQ((*command)["meetingPassword"], "012345");

    // While the window holds a live (and covers the list), another live is not joined, though
    // choosing it marks it read.
    lives->tableView_didSelectRowAtIndexPath(*lives->tableView(), {0, 1});
    EXPECT_EQ(meetingWindow->hostedView().get(), joinView);
    EXPECT_EQ(storedByUid()[1].isRead, 1);

    // The fixture class here adds no TearDown, so the test leaves the live itself. The queue is
    // run before the instance is cleared, so that work started by the exit still finds it, and the
    // kit goes last.
    meetingWindow->joinMeetingExit();
    oskit::MainQueue::runUntilIdle();
    ConfWithVc::setApplicationInstance({});
    if (DEVoviVIRER::shareInstance().bInitModule()) DEVoviVIRER::shareInstance().destroyModule();
}

TEST_F(MeetingListBoardTest, CreateOpensTheFormOfTheBoardsKind)
{
    auto lives = showList(true);
    ASSERT_TRUE(UITestDriver::tapText("Create"));
    advance(1000);
    auto* form = top<CreateMeetBoard_iPhone>();
    ASSERT_NE(form, nullptr);
    // The test never sets the kind on the form; it has to come from the live list whose button was
    // tapped.
    EXPECT_TRUE(form->isLiveOrNot());
}

}  // namespace meeting_list_board_test
