// The discussions list: stored discussions only with their member counts right after the names,
// the empty state, the pinyin search, a tap opening the chat, and "Create" under the right bit.
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJMessage.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/TalkGroupBoard_iPhone.h"
#include "ZULPro/view/contants/TalkGroupCell_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/settings/DiscussionRequest.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

// Replaces the chat screen with a plain board and keeps the conversation it was asked to open, so
// a test can check what a tap passes on without building a real chat.
class TalkGroupBoardTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        // The maker captures this fixture but is stored statically, so it has to be taken out
        // again in TearDown().
        ContactsChatBoard::setMaker([this](std::shared_ptr<XJConversation> conversation, const std::string&) {
            opened = conversation;
            return oskit::board::Board::board();
        });
    }

    void TearDown() override
    {
        // Cleared before the base fixture goes down; a maker left in place would write to `opened`
        // in a destroyed fixture.
        ContactsChatBoard::setMaker(nullptr);
        ContactsBoardFixture::TearDown();
    }

    // storeGroup() takes no member count, so the count is set on the returned record and needs
    // updateGroup() to reach the store.
    static void storeTalk(const std::string& id, const std::string& name, std::int64_t members)
    {
        auto talk = storeGroup(id, name, XJGroup::TYPE_TALK(), "u1");
        talk->setMemberCount(members);
        XJDataHelper::updateGroup(*talk);
    }

    void openList()
    {
        board = oskit::board::Board::board<TalkGroupBoard_iPhone>();
        show(board);
    }

    // Lays the window out first, so that the frames a test reads are settled. The reference points
    // into the table's cell, so take it afresh after anything that may rebuild the rows.
    TalkGroupCell_iPhone& row(long index)
    {
        window->layoutIfNeeded();
        auto cell = board->tableView()->cellForRowAtIndexPath({0, index});
        auto* view = cell ? dynamic_cast<TalkGroupCell_iPhone*>(cell->contentView()->viewWithTag(100).get()) : nullptr;
        EXPECT_NE(view, nullptr);
        return *view;
    }

    // A missing button answers "", so one comparison covers both the title and the absence of
    // "Create".
    std::string rightTitle() const
    {
        const auto item = board->navigationItem()->rightBarButtonItem();
        return item ? item->title() : "";
    }

    std::shared_ptr<TalkGroupBoard_iPhone> board;
    // Null until the maker has been called, which is how a test tells that a tap opened a chat.
    std::shared_ptr<XJConversation> opened;
};

TEST_F(TalkGroupBoardTest, ListsDiscussionsWithTheirCountsRightAfterTheNames)
{
    storeTalk("d1", "abc", 12);
    storeTalk("d2", "A discussion with a name far too long for one row of the list", 1000);
    // A group of another type: three groups are stored and two must be listed.
    storeGroup("g1", "A group", XJGroup::TYPE_PROGROUP(), "u1");
    openList();
    ASSERT_EQ(board->groupList().size(), 2u);
    EXPECT_EQ(board->title(), "Discussions");
    EXPECT_EQ(rightTitle(), "Create");
    for (long n = 0; n < 2; ++n) {
        auto& cell = row(n);
        const auto name = cell.name()->frame();
        const auto count = cell.count()->frame();
        // The count starts exactly where the name's frame ends. For the long name this means the
        // name gives way: "(1000)" must still end by x = 365 on the 375-point row.
        EXPECT_DOUBLE_EQ(count.origin.x, name.origin.x + name.size.width) << n;
        EXPECT_LE(count.maxX(), 375 - 10) << n;
    }
    EXPECT_EQ(row(0).count()->text(), "(12)");
    EXPECT_EQ(row(1).count()->text(), "(1000)");
    drawScreen("discussions");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("discussions"));

    tapRow(*board->tableView(), 0);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(lastPushAnimated);
    EXPECT_EQ(opened->ID(), "d1");
    EXPECT_EQ(opened->name(), "abc");
    EXPECT_EQ(opened->type(), XJMessage::MSGTYPE_TEMP_TALK());
}

TEST_F(TalkGroupBoardTest, NoDiscussionsShowTheEmptyStateAndNoRightNoCreate)
{
    // The right is withdrawn before the list opens, so it is already in force when the bar button
    // is decided.
    signInAs("u1", "S1", DiscussionRequest::NO_GROUP_CREATION);
    openList();
    EXPECT_TRUE(board->groupList().empty());
    EXPECT_EQ(rightTitle(), "");
    EXPECT_NE(UITestDriver::findViewWithText("Not join any discussions"), nullptr);
    drawScreen("discussions_empty");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("discussions_empty"));
}

TEST_F(TalkGroupBoardTest, SearchFindsNamesByPinyinOnce)
{
    storeTalk("d1", "安宝", 2);  // "anbao": "ab" in its initials and its spelling
    storeTalk("d2", "Lab talk", 3);
    storeTalk("d3", "Other", 3);
    openList();
    // The search field needs the focus before text is typed into it.
    ASSERT_TRUE(UITestDriver::tap(*board->searchDisplay()->searchBar()->searchField()));
    ASSERT_TRUE(UITestDriver::typeText("ab"));
    // "Lab talk" matches by its plain letters and the Chinese name by its pinyin, listed once;
    // "Other" does not match. The results are read with no wait after the typing.
    ASSERT_EQ(board->searchResults().size(), 2u);
    EXPECT_EQ(board->searchResults()[0]->ID(), "d1");
    EXPECT_EQ(board->searchResults()[1]->ID(), "d2");
}

TEST_F(TalkGroupBoardTest, CreateOpensThePickerAndKeepsToTheLimit)
{
    openList();
    board->createDiscussion();
    advance(0);
    auto* picker = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
    ASSERT_NE(picker, nullptr);
    std::vector<std::string> chosen;
    // These IDs belong to no user stored by this test; it is their number that matters, 1000
    // chosen plus oneself against a limit of 1000.
    for (int n = 0; n < 1000; ++n) chosen.push_back("x" + std::to_string(n));
    picker->confirm(chosen);  // 1001 with oneself
    advance(0);
    // The picker has left before the refusal is shown, so the tip is looked for on the list's own
    // view.
    EXPECT_EQ(top(), board.get());
    auto tip = oskit::ui::UITipsView::currentInView(*board->view());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "Up to 1000 members can be added");
}

}  // namespace
