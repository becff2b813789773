// What the chat screen does with its cells' signals: delete one message or the ticked ones (rows
// go only when the store let their message go), the multi-select bar, an @-mention from a
// member's avatar, a reply quote, a sender's profile.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatBottomMenu_iPhone.h"
#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "ZULPro/view/message/input/ChatToolBar.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITestDriver.h"

namespace {

using oskit::ui::UITestDriver;
using Cell = BaseMessageCell_iPhone;

// Fires signals from the cells of an open chat and compares what the user sees with what the store
// holds. A case stores messages, opens the chat, finds a row by message ID with rowOf(), gets its
// live cell from cellOfRow() and sends the signal from there. A deletion then needs advance() to
// let the alert come up and answer() to press its button, in that order. Its outcome is read from
// the rows and from XJDataHelper, which have to agree.
class ChatScreenActionsTest : public ChatScreenFixture {
protected:
    Cell& cellOfRow(long row)
    {
        // A table view has cells only for rows on screen, so the row is brought into view first.
        // Without animation the position is final at once, and the forced layout then creates the
        // cell that is asked for next.
        chat->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, oskit::ui::UITableViewScrollPosition::middle,
                                                                          false);
        chat->tableView()->layoutIfNeeded();
        auto cell = chat->tableView()->cellForRowAtIndexPath({0, row});
        auto* messageCell = dynamic_cast<Cell*>(cell.get());
        EXPECT_NE(messageCell, nullptr) << row;
        // The table owns the cell and may reuse it for another row after a scroll or reload, so
        // callers use the reference within the same statement and fetch it again for the next
        // signal.
        return *messageCell;
    }

    // An ID without a row gives the number of rows, not -1. With rows m1, m3 and m4, rowOf("m2")
    // is 3, which is why the tests compare the result with rowIDs().size() to tell whether a row
    // is there.
    long rowOf(const std::string& id) const
    {
        const auto ids = rowIDs();
        return std::find(ids.begin(), ids.end(), id) - ids.begin();
    }

    // Runs the sqlite3 command line tool on the account's database file, past the app's own data
    // layer. The statement sits in double quotes for the shell, so its string literals have to use
    // single quotes. "ok" means that the tool exited with 0.
    static std::string sqlite(const std::string& sql)
    {
        const auto db = (oskit::AppFolders::documents() / "u1@S1.db").string();
        const std::string command = "sqlite3 '" + db + "' \"" + sql + "\"";
        return std::system(command.c_str()) == 0 ? "ok" : "failed";
    }
};

TEST_F(ChatScreenActionsTest, DeletingTakesOnlyTheRowsWhoseMessagesTheStoreLetGo)
{
    storeUser("bob", "Bob");
    for (int i = 1; i <= 4; ++i) storeText("m" + std::to_string(i), "bob", i, i % 2 == 0);
    // The store keeps m3 whatever it is asked.
    ASSERT_EQ(sqlite("CREATE TRIGGER keep_m3 BEFORE DELETE ON Message WHEN old._ID = 'm3' BEGIN SELECT RAISE(IGNORE); END;"),
              "ok");
    open(conversation("bob", "Bob", "0"));
    // All four rows must be there at the start, or the later check that m2 went would also pass
    // for a row that was never shown.
    for (const char* id : {"m1", "m2", "m3", "m4"}) ASSERT_LT(rowOf(id), static_cast<long>(rowIDs().size())) << id;
    const auto before = chat->messageArray().size();

    cellOfRow(rowOf("m2")).sendUISignal(Cell::SIGNAL_DELETEMENU);
    advance(1000);
    answer("Cancel");
    EXPECT_NE(rowOf("m2"), static_cast<long>(rowIDs().size())) << "cancelled";
    // The row is looked up afresh, and this time confirmed, so the two rounds differ only in the
    // answer given.
    cellOfRow(rowOf("m2")).sendUISignal(Cell::SIGNAL_DELETEMENU);
    advance(1000);
    answer("Delete");
    EXPECT_EQ(rowOf("m2"), static_cast<long>(rowIDs().size())) << "m2 went";
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(std::string("m2")), nullptr);
    EXPECT_EQ(chat->messageArray().size(), before - 1) << "paging counts one message fewer";

    cellOfRow(rowOf("m3")).sendUISignal(Cell::SIGNAL_DELETEMENU);
    advance(1000);
    answer("Delete");
    EXPECT_NE(rowOf("m3"), static_cast<long>(rowIDs().size())) << "the store kept m3, so its row stays";
    EXPECT_NE(XJDataHelper::getNormalMsgByID(std::string("m3")), nullptr);
    // Still one fewer than at the start: m2 accounts for it, and the refused m3 must not be
    // counted out as well.
    EXPECT_EQ(chat->messageArray().size(), before - 1);
}

TEST_F(ChatScreenActionsTest, TickedMessagesAreDeletedTogetherAndTheBarGoesWithTheMode)
{
    storeUser("bob", "Bob");
    for (int i = 1; i <= 3; ++i) storeText("m" + std::to_string(i), "bob", i);
    open(conversation("bob", "Bob", "0"), {}, true);
    cellOfRow(rowOf("m1")).sendUISignal(Cell::SIGNAL_MOREMENU);
    ASSERT_TRUE(chat->isSelectMode());
    ASSERT_NE(chat->bottomMenu(), nullptr);
    EXPECT_EQ(chat->bottomMenu()->superview(), chat->view().get());
    // Equal tops mean that the menu starts exactly where the input bar does and so covers it.
    EXPECT_DOUBLE_EQ(chat->bottomMenu()->frame().origin.y, chat->mChatToolView()->frame().origin.y) << "over the input";
    EXPECT_EQ(chat->bottomMenu()->deleteBtn()->titleForState(oskit::ui::UIControlStateNormal), "Delete");

    // Ticks survive leaving and entering the mode again.
    chat->allMessagesFrame()[static_cast<std::size_t>(rowOf("m1"))]->message()->setIsSelected(true);
    ASSERT_NE(chat->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(chat->navigationItem()->leftBarButtonItem()->title(), "Cancel");
    chat->navigationItem()->leftBarButtonItem()->performAction();  // the bar's Cancel, tapped
    // Leaving the mode also removes the bar, but the tick set on m1's message object stays,
    // because it belongs to the message and not to the bar.
    EXPECT_FALSE(chat->isSelectMode());
    EXPECT_EQ(chat->bottomMenu(), nullptr);
    chat->enterSelectMode();
    chat->allMessagesFrame()[static_cast<std::size_t>(rowOf("m3"))]->message()->setIsSelected(true);
    // Only m3 was ticked since the mode was entered again, so m1 in this list proves that the
    // earlier tick was kept.
    EXPECT_EQ(chat->getSelectMessageIdList(), (std::vector<std::string>{"m1", "m3"}));

    ASSERT_TRUE(UITestDriver::tap(*chat->bottomMenu()->deleteBtn()));
    advance(1000);
    answer("Delete");
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(std::string("m1")), nullptr);
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(std::string("m3")), nullptr);
    // The unticked message has to survive, which tells deleting the ticked ones from deleting
    // everything.
    EXPECT_NE(XJDataHelper::getNormalMsgByID(std::string("m2")), nullptr);
    const auto ids = rowIDs();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "m1") + std::count(ids.begin(), ids.end(), "m3"), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "m2"), 1);
    // Nobody pressed Cancel here: the finished deletion itself ends the mode and takes the bar
    // away.
    EXPECT_FALSE(chat->isSelectMode());
    EXPECT_EQ(chat->bottomMenu(), nullptr);
}

TEST_F(ChatScreenActionsTest, AnAvatarLongPressMentionsTheMemberInGroupsOnly)
{
    storeGroup("g1", "Team");
    storeMember("g1", "bob", "Bob Baker");
    storeMember("g1", "u1", "Me");
    storeGroupText("gm1", "g1", "bob", 1);
    open(conversation("g1", "Team", "11"));
    // This field belongs to the chat opened just above. After the second open() below, the field
    // is reached through chat again.
    auto& field = *chat->mChatToolView()->toolBar()->inputTextView();
    field.setText("hi ");
    cellOfRow(rowOf("gm1")).sendUISignal(Cell::SIGNAL_ATUSER);
    // "hi " takes positions 0 to 2, and "@Bob Baker " adds 1 + 9 + 1 = 11 characters. The
    // mention's range is therefore {3, 11}, trailing space included, and the caret lands at 3 + 11
    // = 14.
    EXPECT_EQ(field.text(), "hi @Bob Baker ");
    EXPECT_EQ(field.selectedRange().location, 14u) << "the caret after the mention";
    ASSERT_EQ(chat->inputTextCache().itemCount(), 1u);
    const auto& item = chat->inputTextCache().items()[0];
    // The cached item holds the member's ID and name joined by a semicolon, so the mention keeps
    // the ID that the visible text lacks.
    EXPECT_EQ(item->content, "bob;Bob Baker");
    EXPECT_EQ(item->range, (oskit::ui::NSRange{3, 11}));
    EXPECT_NE(chat->atSharphelper(), nullptr);

    // A reply quotes the record in the bar.
    const auto record = chat->allMessagesFrame()[static_cast<std::size_t>(rowOf("gm1"))]->message()->msg();
    cellOfRow(rowOf("gm1")).sendUISignal(Cell::SIGNAL_REPLY, record);
    // Compares pointers: the bar must hold the very record that was sent with the signal, not an
    // equal one.
    EXPECT_EQ(chat->mChatToolView()->toolBar()->replyMsg(), record);

    storeUser("bob", "Bob Baker");
    storeText("m1", "bob", 2);
    open(conversation("bob", "Bob Baker", "0"), {}, true);
    cellOfRow(rowOf("m1")).sendUISignal(Cell::SIGNAL_ATUSER);
    EXPECT_EQ(chat->mChatToolView()->toolBar()->inputTextView()->text(), "") << "no mentions between two";
    // A tap on an incoming avatar opens the sender's profile.
    cellOfRow(rowOf("m1")).sendUISignal(Cell::SIGNAL_ICONCLICK);
    advance(1000);
    // The cast gives null when another kind of board is on top, so the assertion also covers a
    // profile that never opened.
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->ID(), "bob");
}

}  // namespace
