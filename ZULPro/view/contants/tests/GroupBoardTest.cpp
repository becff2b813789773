// The groups list: its two sections, the empty state, the search over permanent groups, the
// "Create" button, opening a group's chat and the chooser mode.
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/group/CreateGroupNameBoard_iPhone.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/contants/GroupCell_iPhone.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UINavigationItem.h"

namespace {

using oskit::ui::UITestDriver;

// Opens the groups list over a store that each test fills itself. The groups have to be stored
// before openGroups() is called, unless the test is about an arrival while the list shows.
class GroupBoardTest : public ContactsBoardFixture {
protected:
    std::shared_ptr<GroupBoard_iPhone> openGroups(bool select = false)
    {
        // Each call makes a new board and replaces the field, so after a change of user the checks
        // read a list built for the new one. The mode is set before the board is shown.
        board = oskit::board::Board::board<GroupBoard_iPhone>();
        board->setIsSelectMode(select);
        show(board);
        return board;
    }

    static std::vector<std::string> ids(const GroupBoard_iPhone::Groups& groups)
    {
        std::vector<std::string> found;
        // The ID is optional; a group without one appears as "" and makes the comparison fail
        // visibly rather than throw.
        for (const auto& group : groups) found.push_back(group->ID().value_or(""));
        return found;
    }

    std::string rightTitle() const
    {
        // A missing button and one without a title both give "", so "" means that "Create" isn't
        // offered.
        const auto item = board->navigationItem()->rightBarButtonItem();
        return item ? item->title() : "";
    }

    std::shared_ptr<GroupBoard_iPhone> board;
};

TEST_F(GroupBoardTest, OwnedGroupsComeFirstPermanentBeforeFixedAndDiscussionsStayOut)
{
    // The fixed group is stored before the permanent one, so the expected p1, f1 can't simply be
    // the order of storing. t1 is owned by u1 too, yet must appear in neither list.
    storeGroup("f1", "Fixed mine", XJGroup::TYPE_FIXGROUP(), "u1");
    storeGroup("p1", "Perm mine", XJGroup::TYPE_PROGROUP(), "u1");
    storeGroup("p2", "Perm theirs", XJGroup::TYPE_PROGROUP(), "u7");
    storeGroup("t1", "Talk", XJGroup::TYPE_TALK(), "u1");
    openGroups();
    EXPECT_EQ(board->title(), "Groups");
    EXPECT_EQ(ids(board->myOwnerGroupList()), (std::vector<std::string>{"p1", "f1"}));
    EXPECT_EQ(ids(board->otherGroupList()), (std::vector<std::string>{"p2"}));
    auto& table = *board->tableView();
    EXPECT_EQ(board->tableView_heightForHeaderInSection(table, 0), 22);
    // Each section's header over its own rows.
    window->layoutIfNeeded();
    const std::pair<long, std::string> headers[] = {{0, "My Created"}, {1, "My Joined"}};
    for (const auto& [section, title] : headers) {
        auto* header = UITestDriver::findViewWithTextIn(table, title);
        ASSERT_NE(header, nullptr) << title;
        // Converted to the table's coordinates, the same ones in which rectForHeaderInSection
        // answers.
        const auto shown = header->convertRect_toView(header->bounds(), &table);
        EXPECT_DOUBLE_EQ(shown.minY(), table.rectForHeaderInSection(section).minY()) << title;
    }
    EXPECT_EQ(rightTitle(), "Create");

    // The fixed group's tag stands right after its name.
    window->layoutIfNeeded();
    // Section 0, row 1 is f1, as the owned list above is p1, f1.
    auto cell = table.cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);
    // The row's content is a view inside the table cell, found by its tag 100, and not the cell
    // itself.
    auto* row = dynamic_cast<GroupCell_iPhone*>(cell->contentView()->viewWithTag(100).get());
    ASSERT_NE(row, nullptr);
    row->layoutIfNeeded();
    EXPECT_EQ(row->name()->text(), "Fixed mine");
    EXPECT_FALSE(row->fixedTag()->isHidden());
    // The tag must start 40 to 120 points right of where the name starts: it follows the width of
    // "Fixed mine" and neither overlaps its beginning nor sticks to the far edge of the row.
    EXPECT_GT(row->fixedTag()->frame().origin.x, row->name()->frame().origin.x + 40);
    EXPECT_LT(row->fixedTag()->frame().origin.x, row->name()->frame().origin.x + 120);

    // A user who owns none sees only "My Joined".
    signInAs("u9");
    openGroups();
    EXPECT_TRUE(board->myOwnerGroupList().empty());
    // Sections keep their numbers when one is empty: 0 stays the owned groups and just loses its
    // header height, while 1 keeps its 22 points.
    EXPECT_EQ(board->tableView_heightForHeaderInSection(*board->tableView(), 0), 0);
    EXPECT_EQ(board->tableView_heightForHeaderInSection(*board->tableView(), 1), 22);
}

TEST_F(GroupBoardTest, EmptyStoreShowsTheEmptyStateHigherOnANotchedScreen)
{
    openGroups();
    auto* label = UITestDriver::findViewWithText("Not join any groups");
    ASSERT_NE(label, nullptr);
    const auto footer = board->tableView()->tableFooterView();
    ASSERT_EQ(footer->subviews().size(), 2u);
    const double plainTop = footer->subviews()[0]->frame().origin.y;
    // Half of what is left of the height: 667 - 64 - 44 - 68 - 120 = 371, so the top is at 185.5.
    EXPECT_DOUBLE_EQ(plainTop, (667.0 - 64 - 44 - 68 - 120) / 2);

    oskit::ui::UIScreen::mainScreen().setSize({375, 812}, 3);
    // The footer was laid out for the old screen size, so it has to be rebuilt after the change.
    board->reloadTableFooterView();
    const double notchedTop = board->tableView()->tableFooterView()->subviews()[0]->frame().origin.y;
    // Here another 34 comes off before halving: 482 / 2 = 241. Without it the top would be at 258,
    // 17 points lower.
    EXPECT_DOUBLE_EQ(notchedTop, (812.0 - 34 - 64 - 44 - 68 - 120) / 2);

    // A group arriving while the list shows is there 200 ms after the notice.
    storeGroup("p1", "New", XJGroup::TYPE_PROGROUP(), "u1");
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_GET_GROUPINFO_DONE());
    advance(199);
    // The group is already in the store, but the list must not have reloaded one millisecond
    // before the delay is over.
    EXPECT_TRUE(board->myOwnerGroupList().empty());
    advance(1);
    EXPECT_EQ(ids(board->myOwnerGroupList()), std::vector<std::string>{"p1"});
}

TEST_F(GroupBoardTest, SearchFindsPermanentGroupsByPinyinOnceAndNeverFixedOnes)
{
    storeGroup("p1", "安宝", XJGroup::TYPE_PROGROUP(), "u1");  // "anbao": "ab" in its initials and its spelling
    storeGroup("p2", "Lab", XJGroup::TYPE_PROGROUP(), "u7");
    // Its name contains "ab" and u1 owns it, so only its type can keep it out of the results.
    storeGroup("f1", "Fab fixed", XJGroup::TYPE_FIXGROUP(), "u1");
    openGroups();
    auto& bar = *board->searchDisplay()->searchBar();
    // The field is tapped first so that it has the focus and receives the typed text.
    ASSERT_TRUE(UITestDriver::tap(*bar.searchField()));
    ASSERT_TRUE(UITestDriver::typeText("ab"));
    // The results come from both sections, p1 owned by u1 and p2 by u7, and each group is listed
    // once.
    EXPECT_EQ(ids(board->searchResults()), (std::vector<std::string>{"p1", "p2"}));
}

TEST_F(GroupBoardTest, ChooserHandsTheTappedGroupOverWithoutCreateOrChat)
{
    storeGroup("p1", "Perm", XJGroup::TYPE_PROGROUP(), "u1");
    storeGroup("p2", "Other", XJGroup::TYPE_PROGROUP(), "u7");
    std::shared_ptr<XJGroup> chosen;
    // Built by hand because openGroups() shows the board at once, and here the block has to be in
    // place before that.
    board = oskit::board::Board::board<GroupBoard_iPhone>();
    board->setIsSelectMode(true);
    board->setSelectActionBlock([&](const std::shared_ptr<XJGroup>& group) { chosen = group; });
    show(board);
    // u1 does get "Create" in the plain list, so its absence here comes from the chooser mode.
    EXPECT_EQ(rightTitle(), "");
    // From the search results as from the list.
    ASSERT_TRUE(UITestDriver::tap(*board->searchDisplay()->searchBar()->searchField()));
    ASSERT_TRUE(UITestDriver::typeText("oth"));
    // Row 0 of the results is p2, while row 0 of the list behind them is p1; the chosen ID thus
    // shows which table the tap was read from.
    tapRow(*board->searchDisplay()->resultTable(), 0);
    advance(500);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->ID(), "p2");
    // After the choice the board below is on top again: the chooser has closed itself and no chat
    // was opened.
    EXPECT_EQ(top(), first.get());
}

TEST_F(GroupBoardTest, ATapOpensTheGroupChatAndCreateFollowsTheRight)
{
    storeGroup("p1", "Perm", XJGroup::TYPE_PROGROUP(), "u1");
    std::shared_ptr<XJConversation> opened;
    ContactsChatBoard::setMaker([&](std::shared_ptr<XJConversation> conversation, const std::string&) {
        opened = conversation;
        return oskit::board::Board::board();
    });
    openGroups();
    tapRow(*board->tableView(), 0);
    advance(500);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->ID(), "p1");
    EXPECT_EQ(opened->name(), "Perm");
    EXPECT_EQ(opened->type(), "11");
    EXPECT_NE(top(), board.get());
    // The maker returns a plain board and doesn't set this flag, so it has to be set by the code
    // that opens the chat.
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed());

    stack->popToBoard_animated(board.get(), false);
    advance(500);
    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tapText("Create"));
    advance(500);
    EXPECT_NE(dynamic_cast<CreateGroupNameBoard_iPhone*>(top()), nullptr);

    // The third argument holds right bits, and 0x20 takes the creating away. A new board is opened
    // after the sign-in, so that its button is decided with the new rights.
    signInAs("u1", "S1", 0x20);
    openGroups();
    EXPECT_EQ(rightTitle(), "") << "no creating with that right bit";
}

}  // namespace
