// The Contacts tab: its entries and counts, the friends with presence, the search over the
// organisation, what each row opens, and the session's notices.
#include <gtest/gtest.h>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/contants/ContantCell_iPhone.h"
#include "ZULPro/view/contants/ContantsBoard_iPhone.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/UserSearchTableViewController.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

// Gives each test a small company in the local store: the unit "c" with "d" below it, the
// signed-in user u1 and two colleagues in "d", two groups and one discussion. No friendship is
// stored, so a test that needs friends calls befriend, before openTab or before the tab is shown
// again.
class ContactsTabTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        LoginModel::sharedInstance()->loginInfo()->setSCName("Loopback Ltd");
        storeUnit("c", "Company", "");
        storeUnit("d", "Design", "c");
        // Membership of a unit is a relation, while the main department is a field of the user.
        // storeUnitUser has already written the user, so the changed field needs updateUser to
        // reach the store.
        auto me = storeUnitUser("d", "u1", "Me Myself");
        me->setDeptID("d");
        XJDataHelper::updateUser(*me);
        storeUnitUser("d", "u2", "Zoe");
        storeUnitUser("d", "u3", "Amy");
        // The types decide the counts on the tab: g1 and g2 make up the "2" of the groups entry,
        // t1 the "1" of the discussions entry.
        storeGroup("g1", "Team", XJGroup::TYPE_PROGROUP(), "u1");
        storeGroup("g2", "Board", XJGroup::TYPE_FIXGROUP(), "u2");
        storeGroup("t1", "Chat", XJGroup::TYPE_TALK(), "u2");
    }

    // A friendship is a relation of the friend group type, with the group as parent and the friend
    // as user. It changes the store alone; an open tab is not told.
    static void befriend(const std::string& userID)
    {
        XJRelation friendship;
        friendship.setType(XJRelation::TYPE_FRIENDGROUP());
        friendship.setParentID("default");
        friendship.setUserID(userID);
        XJDataHelper::insertRelation(friendship);
    }

    std::shared_ptr<ContantsBoard_iPhone> openTab()
    {
        auto board = oskit::board::Board::board<ContantsBoard_iPhone>();
        show(board);
        return board;
    }
};

// "My Department" is the user's main department; another unit they belong to stands in only when
// the main one is unknown.
TEST_F(ContactsTabTest, MyDepartmentIsTheMainOneAmongSeveralUnits)
{
    storeUnit("s", "Sales", "c");
    // Storing u1 again under "s" adds a second membership beside the one in "d", which the size
    // check below confirms.
    storeUnitUser("s", "u1", "Me Myself");
    const auto units = XJDataHelper::getAllOrgsByUserID(std::string("u1"));
    ASSERT_EQ(units.size(), 2u);
    // The first case takes the last unit the store lists, so a tab that simply used the first
    // would fail. The second names a unit that does not exist, and the first listed one must stand
    // in.
    const struct {
        std::string deptID;
        std::shared_ptr<XJOrganize> shown;
    } cases[] = {
        {units.back()->ID().value_or(""), units.back()},  // not the first the store lists
        {"gone", units.front()},
    };
    for (const auto& c : cases) {
        auto me = XJDataHelper::getUserByID(std::string("u1"));
        me->setDeptID(c.deptID);
        XJDataHelper::updateUser(*me);
        auto board = openTab();
        EXPECT_EQ(board->companysArray()[1].ID, c.shown->ID().value_or("")) << c.deptID;
        EXPECT_EQ(board->companysArray()[1].detailText, c.shown->name().value_or("")) << c.deptID;
        // Takes this round's tab off the stack, so the next round opens a new one over the first
        // board with the changed department.
        stack->popToBoard_animated(first.get(), false);
        advance(0);
    }
}

TEST_F(ContactsTabTest, TheEntriesCountGroupsDiscussionsAndFriendsAndTheFooterTellsOfNone)
{
    auto board = openTab();
    EXPECT_EQ(board->companysArray()[0].detailText, "Loopback Ltd");
    EXPECT_EQ(board->companysArray()[1].ID, "d");
    EXPECT_EQ(board->companysArray()[1].detailText, "Design");
    EXPECT_EQ(board->groupsArray()[0].detailText, "2");
    EXPECT_EQ(board->groupsArray()[1].detailText, "1");
    EXPECT_EQ(board->friendGroupsArray()[0].detailText, "0");
    EXPECT_NE(UITestDriver::findViewWithText("No friend yet!"), nullptr);
    drawScreen("contacts_tab_no_friends");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("contacts_tab_no_friends"));

    befriend("u2");
    befriend("u3");
    // The new friendships are only in the store. Covering the tab with an empty board and
    // uncovering it makes it appear again and read them.
    stack->pushBoard_animated(oskit::board::Board::board(), false);
    stack->popBoardAnimated(false);
    advance(0);
    window->layoutIfNeeded();
    EXPECT_EQ(board->friendGroupsArray()[0].detailText, "2");
    EXPECT_EQ(UITestDriver::findViewWithText("No friend yet!"), nullptr);
    ASSERT_EQ(board->friendArray().size(), 2u);
    // Amy leads although Zoe was befriended first, so the list does not follow the order of
    // storing.
    EXPECT_EQ(board->friendArray()[0]->name(), "Amy");

    // A presence notice redraws the friend's row with the cache's status.
    Json::Value info(Json::objectValue);
    // Status "3" for Amy is what the row must show as "[Busy]" further down.
    info["userID"] = "u3";
    info["status"] = "3";
    info["platform"] = "1";
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), {}, info);
    window->layoutIfNeeded();
    // The drawn screen is kept for the pixel comparison at the end of the test.
    const auto screen = drawScreen("contacts_tab");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("contacts_tab"));
    // Sections without rows are passed over, since they have no row 0 to measure.
    for (long section = 0; section < board->tableView()->numberOfSections(); ++section) {
        if (board->tableView()->numberOfRowsInSection(section) > 0) {
            EXPECT_EQ(board->tableView()->rectForRowAtIndexPath({section, 0}).height(), ContantsBoard_iPhone::ROW_HEIGHT) << section;
        }
    }
    EXPECT_NE(UITestDriver::findViewWithText("[Busy]"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("All Friends"), nullptr);
    // The entry's picture is drawn at its row.
    auto* entry = dynamic_cast<ContantCell_iPhone*>(
        board->tableView()->cellForRowAtIndexPath({0, 0})->contentView()->viewWithTag(100).get());
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->icon()->image(), nullptr);
    // Converting to a null view gives window coordinates, which are those of the drawn screen. A
    // difference of 0 means that the icon appears there pixel for pixel, neither scaled nor
    // shifted.
    EXPECT_EQ(screen_pixels::pixelsDifferingOnScreen(
                  *screen, entry->icon()->convertRect_toView(entry->icon()->bounds(), nullptr), *entry->icon()->image()),
              0);
}

TEST_F(ContactsTabTest, RowsOpenTheOrganisationTheDepartmentTheGroupsAndProfiles)
{
    befriend("u2");
    auto board = openTab();
    // tapRow takes the row before the section: this is row 1 of section 0, "My Department", hence
    // the unit "d" below.
    tapRow(*board->tableView(), 1, 0);
    advance(500);
    auto* browser = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->departModel()->unitID(), "d");
    // This removes the tab itself as well, so it is pushed again; `board` keeps it alive in
    // between.
    stack->popToFirstBoardAnimated(false);
    advance(0);
    stack->pushBoard_animated(board, false);
    advance(0);
    tapRow(*board->tableView(), 0, 1);
    advance(500);
    EXPECT_NE(dynamic_cast<GroupBoard_iPhone*>(top()), nullptr);
    stack->popBoardAnimated(false);
    advance(0);
    // Section 3 lists the friends, and Zoe is the only one here.
    tapRow(*board->tableView(), 0, 3);
    advance(500);
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(top());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->name(), "Zoe");

    // Being signed out elsewhere brings the tab back to its first board.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_NOTIFY_USEROUT_DONE());
    // The tab lies below the profile at this point, so the notice has to take both off the stack.
    advance(150);
    EXPECT_EQ(top(), first.get());
}

TEST_F(ContactsTabTest, TheSearchFindsUsersAfterAPauseAndRefusesOneself)
{
    auto board = openTab();
    auto& bar = *board->searchController()->searchBar();
    board->searchBarTextDidBeginEditing(bar);
    EXPECT_TRUE(board->searchController()->isActive());
    // "m" is found in "Me Myself" and "Amy" but not in "Zoe", which gives two results with oneself
    // among them.
    board->searchBar_textDidChange(bar, "m");
    // Checks both sides of the pause: nothing at 499 ms, the results at 500.
    advance(499);
    EXPECT_TRUE(board->searchResults().empty());
    advance(1);
    ASSERT_EQ(board->searchResults().size(), 2u);  // Me Myself, Amy
    auto results = board->resultsTableController();
    EXPECT_EQ(results->searchResults().size(), 2u);
    window->layoutIfNeeded();
    drawScreen("contacts_search");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("contacts_search"));
    // The order of the two results is not assumed. The row of u1 is looked up, and 1 - meRow is
    // then the other one.
    const auto meRow = board->searchResults()[0]->ID() == "u1" ? 0 : 1;
    tapRow(*results->tableView(), meRow);
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("You can't chat with yourself"), nullptr);
    // The alert has to go before the next row is tapped; answer also lets 500 ms pass for that.
    answer("OK");
    tapRow(*results->tableView(), 1 - meRow);
    advance(500);
    EXPECT_NE(dynamic_cast<UserDetailBoard_iPhone*>(top()), nullptr);
}

TEST_F(ContactsTabTest, ALoginEmptiesTheSharedTreeSoTheNextBrowserReadsTheNewAccount)
{
    // The tab stays open below the browser while the login notice is posted.
    auto board = openTab();
    auto browser = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
    show(browser);
    // Showing the browser fills the shared tree; without this check the test could pass on a tree
    // that was empty from the start.
    ASSERT_NE(DepartModel::sharedInstance().organize(), nullptr);
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_LOGIN_OK());
    // The tree is still there 999 ms after the login and is emptied at 1000, so both sides of the
    // delay are checked.
    advance(999);
    EXPECT_NE(DepartModel::sharedInstance().organize(), nullptr);
    advance(1);
    EXPECT_EQ(DepartModel::sharedInstance().organize(), nullptr);
    EXPECT_TRUE(DepartModel::sharedInstance().childOrgList().empty());
}

}  // namespace
