// The group member list in its four uses: the mention picker of the chat, removing members,
// handing the group to another owner and browsing; its rows and its name search. The answers
// of the server to removals and transfers are in GroupEndToEndTest.
#include <gtest/gtest.h>

#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJNotificationDictionary.h"
#include "ZULPro/view/contants/GroupMemberCell_iPhone.h"
#include "ZULPro/view/contants/GroupMemberListBoard_iPhone.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"

namespace {

using oskit::ui::UITestDriver;

// Works on stored data without a server: what needs one fails at once, and answers are imitated by
// posting notifications. The group g1 has an owner (u1), an administrator with a nickname (u3) and
// two plain members (u2 and u4).
class GroupMemberListBoardTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        group = storeGroup("g1", "Team", XJGroup::TYPE_PROGROUP(), "u1");
        storeMember("g1", "u1", "Una");
        storeMember("g1", "u2", "Bob");
        // Role "1" makes this member an administrator. The nickname "Sam" differs from the name on
        // purpose, so a test can tell which of the two a row shows or a search uses.
        storeMember("g1", "u3", "张三", "1", std::string("Sam"));
        storeMember("g1", "u4", "Dee");
    }

    // Replaces the board that rowOf and rightTitle look at, so both speak of the list opened last.
    // The list is returned before it is shown, which leaves room to set blocks and excluded
    // members first.
    std::shared_ptr<GroupMemberListBoard_iPhone> openList(bool single, bool multiple)
    {
        board = oskit::board::Board::board<GroupMemberListBoard_iPhone>();
        board->setGroupMembers(XJDataHelper::getUsersByGroupID(std::string("g1")));
        board->setGroup(group);
        board->setIsSingleSelectMode(single);
        board->setIsSelectMode(multiple);
        return board;
    }

    // The table is a parameter, so rows of the search results can be read as well as those of the
    // list. EXPECT is used because the ASSERT macros need a function that returns nothing.
    GroupMemberCell_iPhone& rowView(oskit::ui::UITableView& table, long row)
    {
        window->layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath({0, row});
        auto* view = cell ? dynamic_cast<GroupMemberCell_iPhone*>(cell->contentView()->viewWithTag(100).get()) : nullptr;
        EXPECT_NE(view, nullptr) << row;
        return *view;
    }

    // Searches the list as the board keeps it, after hidden members are taken out; -1 means that
    // the member has no row.
    long rowOf(const std::string& id) const
    {
        const auto& members = board->groupMembers();
        for (std::size_t n = 0; n < members.size(); ++n) {
            if (members[n]->ID() == id) return static_cast<long>(n);
        }
        return -1;
    }

    // An absent button gives the empty string, so comparing with "" tests that there is none.
    std::string rightTitle() const
    {
        const auto item = board->navigationItem()->rightBarButtonItem();
        return item ? item->title() : "";
    }

    std::shared_ptr<XJGroup> group;
    std::shared_ptr<GroupMemberListBoard_iPhone> board;
};

TEST_F(GroupMemberListBoardTest, MentionPickerHandsOverOneMemberOrTheWholeGroupAndGoesBack)
{
    // Opened by a plain member: no "@All"; the member's own row is left out.
    signInAs("u2");
    // Collects the choices of both pickers that set a block, so its size also shows that each tap
    // handed over exactly once.
    std::vector<std::vector<std::string>> handed;
    openList(true, false);
    board->setNoShowGroupMembers(GroupMemberListBoard_iPhone::Users{XJDataHelper::getUserByID(std::string("u2"))});
    board->setSureBlock([&](const std::vector<std::string>& chosen) { handed.push_back(chosen); });
    show(board);
    EXPECT_EQ(rightTitle(), "");
    // Four members less u2, who opened the picker.
    ASSERT_EQ(board->groupMembers().size(), 3u);
    EXPECT_EQ(rowOf("u2"), -1);

    // The owner's row says so and has no check button; a nickname stands for the name; an
    // administrator is marked.
    auto& owner = rowView(*board->tableView(), rowOf("u1"));
    EXPECT_EQ(owner.role()->text(), "Group owner");
    EXPECT_TRUE(owner.choose()->isHidden());
    auto& admin = rowView(*board->tableView(), rowOf("u3"));
    EXPECT_EQ(admin.name()->text(), "Sam");
    EXPECT_FALSE(admin.choose()->isHidden());
    EXPECT_TRUE(admin.role()->isHidden()) << "the check button takes the role's place";

    // In single selection one tap is the whole choice: it calls the block and closes the picker,
    // with no "OK" in between.
    tapRow(*board->tableView(), rowOf("u4"));
    advance(500);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], std::vector<std::string>{"u4"});
    EXPECT_EQ(top(), first.get()) << "the picker went back";

    // Opened by the owner: "@All" hands over the whole group.
    signInAs("u1");
    openList(true, false);
    board->setSureBlock([&](const std::vector<std::string>& chosen) { handed.push_back(chosen); });
    show(board);
    ASSERT_EQ(rightTitle(), "@All");
    ASSERT_TRUE(UITestDriver::tapText("@All"));
    advance(500);
    ASSERT_EQ(handed.size(), 2u);
    // The whole group is handed over as one marker, not as a list of IDs, so whoever receives the
    // choice has to look for it.
    EXPECT_EQ(handed[1], std::vector<std::string>{GroupMemberListBoard_iPhone::ALL_MEMBERS});
    EXPECT_EQ(top(), first.get());

    // An administrator has it too.
    signInAs("u3");
    openList(true, false);
    show(board);
    EXPECT_EQ(rightTitle(), "@All");
}

TEST_F(GroupMemberListBoardTest, RemovingTicksSeveralMembersAndDeletesAfterTheSheet)
{
    openList(false, true);
    board->setNoSelectGroupMembers(GroupMemberListBoard_iPhone::Users{XJDataHelper::getUserByID(std::string("u1"))});
    show(board);
    EXPECT_EQ(rightTitle(), "OK");
    // With nothing ticked there is nothing to remove, so the button is there but cannot be used.
    EXPECT_FALSE(board->navigationItem()->rightBarButtonItem()->isEnabled());

    tapRow(*board->tableView(), rowOf("u1"));
    EXPECT_TRUE(board->selectedUserList().empty()) << "a member that may not be chosen ignores taps";
    EXPECT_TRUE(rowView(*board->tableView(), rowOf("u1")).choose()->isHidden());

    tapRow(*board->tableView(), rowOf("u2"));
    EXPECT_EQ(rightTitle(), "OK(1)");
    EXPECT_TRUE(board->navigationItem()->rightBarButtonItem()->isEnabled());
    EXPECT_TRUE(rowView(*board->tableView(), rowOf("u2")).choose()->isSelected());
    // The ticks go u2, then u2 and u4, then u4 alone. The count in the title therefore rises to
    // two and falls back to one.
    tapRow(*board->tableView(), rowOf("u4"));
    tapRow(*board->tableView(), rowOf("u2"));
    EXPECT_EQ(board->selectedUserList(), std::vector<std::string>{"u4"}) << "a second tap takes the tick away";
    EXPECT_EQ(rightTitle(), "OK(1)");

    // The button's title has just changed, so the layout is brought up to date before it is looked
    // up by its text.
    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tapText("OK(1)"));
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->alertTitle(), "Confirm to delete selected group members");
    // Cancelling keeps the ticks: "OK(1)" is tapped again below without choosing anyone anew.
    answer("Cancel");
    EXPECT_EQ(top(), board.get());

    // Offline the facade refuses the removal: that is a failure, and the list stays.
    ASSERT_TRUE(UITestDriver::tapText("OK(1)"));
    answer("Delete");
    // Checked right after the tap, without a wait: the facade turns the request down on the spot
    // and no answer is due.
    EXPECT_NE(UITestDriver::findViewWithText("Operation failed"), nullptr);
    // A done notification for a removal this board did not send is not its answer.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_DEL_GROUPMEMBERS_DONE(), std::string("g1"));
    // Gives a list that wrongly took the notification as its answer the time to close itself.
    advance(1500);
    EXPECT_EQ(UITestDriver::findViewWithText("Operation successful"), nullptr);
    EXPECT_EQ(top(), board.get());
}

TEST_F(GroupMemberListBoardTest, TransferAsksFirstAndTakesNoOwnerChangeItDidNotAskFor)
{
    openList(true, false);
    show(board);
    tapRow(*board->tableView(), rowOf("u2"));
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->alertTitle(), "Confirm to transfer group ownership toBob");
    answer("Cancel");

    // Names the right group and a real member, the same one whose transfer was just cancelled. The
    // one thing that can make the board ignore it is that no request of its own is open.
    XJNotificationDictionary values;
    values.setText("groupID", std::string("g1"));
    values.setText("ownID", std::string("u2"));
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_CHANGE_GROUPOWNER_DONE(), values.values());
    advance(1500);
    // The board shares this group object, so a change taken over by mistake would show here.
    EXPECT_EQ(group->ownerID(), "u1") << "no transfer was asked for";
    EXPECT_EQ(top(), board.get());

    // Offline the facade refuses it: a failure, and the list stays.
    tapRow(*board->tableView(), rowOf("u2"));
    answer("OK");
    EXPECT_NE(UITestDriver::findViewWithText("Operation failed"), nullptr);
    advance(1500);
    EXPECT_EQ(top(), board.get());
}

TEST_F(GroupMemberListBoardTest, BrowsingOpensProfilesButNotOnesOwn)
{
    // With both flags off a tap chooses nobody; it opens the member's profile.
    openList(false, false);
    show(board);
    // u1 is the signed-in user here, so this row is one's own and leads to a message instead of a
    // profile.
    tapRow(*board->tableView(), rowOf("u1"));
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->alertTitle(), "You can't chat with yourself");
    answer("OK");
    EXPECT_EQ(top(), board.get());

    tapRow(*board->tableView(), rowOf("u2"));
    advance(500);
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(top());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->ID(), "u2");
}

TEST_F(GroupMemberListBoardTest, SearchMatchesNamesAndTheirPinyinAndTapsGoToTheFoundMember)
{
    std::vector<std::string> handed;
    openList(true, false);
    board->setSureBlock([&](const std::vector<std::string>& chosen) { handed = chosen; });
    show(board);
    auto& bar = *board->searchDisplay()->searchBar();
    ASSERT_TRUE(UITestDriver::tap(*bar.searchField()));
    // The letters are the pinyin initials of 张三, zhang san. They occur in no other name of the
    // group, nor in the nickname "Sam".
    ASSERT_TRUE(UITestDriver::typeText("zs"));
    ASSERT_TRUE(board->searchDisplay()->isActive());
    ASSERT_EQ(board->searchResults().size(), 1u);
    EXPECT_EQ(board->searchResults()[0]->ID(), "u3") << "found by the initials of the name, not the nickname";
    // Row 0 of the result table must be looked up among the results; taken as a row of the full
    // list it could hand over another member.
    tapRow(*board->searchDisplay()->resultTable(), 0);
    advance(500);
    EXPECT_EQ(handed, std::vector<std::string>{"u3"});
}

}  // namespace
