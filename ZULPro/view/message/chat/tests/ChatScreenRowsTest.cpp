// The chat screen's rows: the first page and the pages before it (counted by stored messages, so
// tip rows and recalled messages neither skip nor repeat one), time labels, the date jump, the
// chat with the own account, group senders, and a state change taking the stored date.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/UserStatusView_iPhone.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UINavigationItem.h"

namespace {

using testing::ElementsAre;

// Builds the expected row ids with both ends included: ids("m", 15, 24) gives the ten ids m15 to
// m24. A start above the end gives an empty list.
std::vector<std::string> ids(const std::string& prefix, int from, int to)
{
    std::vector<std::string> list;
    for (int i = from; i <= to; ++i) list.push_back(prefix + std::to_string(i));
    return list;
}

class ChatScreenRowsTest : public ChatScreenFixture {};

TEST_F(ChatScreenRowsTest, TheNewestTenFirstThenTenOlderPerPullKeepingTheReadingPosition)
{
    storeUser("bob", "Bob");
    // The number in the id is also the minute the message is stored at, so id order is time order.
    // Of the 25, the first page takes m15 to m24, the next m5 to m14, and the last one the five
    // that are left.
    for (int i = 0; i < 25; ++i) storeText("m" + std::to_string(i), "bob", i);
    open(conversation("bob", "Bob", "0"));
    EXPECT_EQ(rowIDs(), ids("m", 15, 24));
    const auto& table = *chat->tableView();
    EXPECT_GT(table.contentOffset().y, 0) << "scrolled to the newest row";

    // A row's place on the screen is its top edge in the table minus the scroll offset. Ten rows
    // are then put in front, so m15 moves from row 0 to row 10. Unless the offset grows by the
    // height of those ten rows, the message would jump down under the reader.
    const double m15Before = table.rectForRowAtIndexPath({0, 0}).origin.y - table.contentOffset().y;
    chat->loadMoreData();
    EXPECT_EQ(rowIDs(), ids("m", 5, 24));
    const double m15After = table.rectForRowAtIndexPath({0, 10}).origin.y - table.contentOffset().y;
    EXPECT_DOUBLE_EQ(m15After, m15Before) << "the view stays on the same message";

    chat->loadMoreData();
    EXPECT_EQ(rowIDs(), ids("m", 0, 24));
    const double offset = table.contentOffset().y;
    // Nothing older is left, so this pull must change neither the rows nor the scroll position.
    chat->loadMoreData();
    EXPECT_EQ(rowIDs(), ids("m", 0, 24));
    EXPECT_DOUBLE_EQ(table.contentOffset().y, offset);
}

TEST_F(ChatScreenRowsTest, PagingBackThroughTipsAndRecallsShowsEveryMessageExactlyOnce)
{
    storeUser("bob", "Bob");
    // 110 stored messages; every seventh was recalled, and one more is recalled while shown.
    std::set<std::string> recalled;
    for (int i = 0; i < 110; ++i) {
        // Holds for 3, 10, 17 and so on up to 108, which makes 16 recalled messages. They stay in
        // the store and count for paging, but get no row.
        const bool undone = i % 7 == 3;
        const auto id = "m" + std::to_string(i);
        storeText(id, "bob", i, i % 2 == 0, undone ? XJMessage::MSG_STATUS_UNDO() : -1);
        if (undone) recalled.insert(id);
    }
    open(conversation("bob", "Bob", "0"));
    // Tip rows between the pages and a message arriving while the chat is open.
    chat->addTipRow("Bob joined");
    auto arrived = storeText("m110", "bob", 110);
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_MSG_RECEIVED(), arrived);
    advance(20);
    // The messaging layer deletes a recalled message before it tells the screens.
    XJDataHelper::deleteNormalMsgsByIdList({"m104"});
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_NTE_UNDOMESSAGE_DONE(), std::string("m104"));
    advance(20);

    // 100 older messages need ten pulls of ten; the two extra ones check that pulling past the
    // oldest message repeats nothing. The tip after each pull widens the gap between rows and
    // stored messages further.
    for (int pull = 0; pull < 12; ++pull) {
        chat->loadMoreData();
        chat->addTipRow("a tip");
    }
    recalled.insert("m104");
    std::map<std::string, int> seen;
    for (const auto& row : chat->allMessagesFrame()) {
        // Tips are left out because they stand for no stored message. Counting, rather than
        // collecting ids in a set, is what makes a repeated message show up as 2.
        if (!row->isTipRow()) ++seen[row->message()->msg()->id().value_or("")];
    }
    for (int i = 0; i <= 110; ++i) {
        const auto id = "m" + std::to_string(i);
        // Indexing the map with an id that had no row yields 0, so a skipped message fails here
        // just as a repeated one does.
        EXPECT_EQ(seen[id], recalled.count(id) ? 0 : 1) << id;
    }
    // 110 at the start, plus the arrived m110, minus the deleted m104. The 16 recalled ones are
    // included, although they have no row.
    EXPECT_EQ(chat->messageArray().size(), 110u) << "every stored message held once";
}

TEST_F(ChatScreenRowsTest, OnlyTheFirstMessageOfAMinuteShowsItsTime)
{
    storeUser("bob", "Bob");
    storeText("a", "bob", 1);
    auto second = storeText("b", "bob", 1);
    second->setDate(std::to_string(START_MICROS + MINUTE_MICROS + 20'000'000));
    // The chat reads its rows from the store, so changing the message object is not enough; the
    // state update carries the new date there. It has to happen before the chat opens.
    XJDataHelper::updateNormalMsgState_withState_andDate("b", XJMessage::MSG_STATUS_RECEIVEACKED(), second->date());
    storeText("c", "bob", 2);
    open(conversation("bob", "Bob", "0"));
    ASSERT_EQ(rowIDs(), (std::vector<std::string>{"a", "b", "c"}));
    const auto& rows = chat->allMessagesFrame();
    EXPECT_TRUE(rows[0]->showTime());
    // "b" lies 20 seconds after "a" in the same minute and gets no label. "c" comes only 40
    // seconds after "b" but begins a new minute, so it gets one.
    EXPECT_FALSE(rows[1]->showTime());
    EXPECT_TRUE(rows[2]->showTime());
}

TEST_F(ChatScreenRowsTest, ADateJumpShowsEveryMessageFromThatMomentStartingAtTheTop)
{
    storeUser("bob", "Bob");
    std::string date;
    for (int i = 0; i < 30; ++i) {
        auto msg = storeText("m" + std::to_string(i), "bob", i);
        // Keeps the exact stored date of m12. The jump includes the message at that date, so m12
        // is the first row.
        if (i == 12) date = msg->date().value_or("");
    }
    open(conversation("bob", "Bob", "0"), date);
    // 18 rows, more than a page of ten: a jump loads everything from the date to the newest
    // message. It also stays at the top, where an ordinary opening scrolls to the newest row.
    EXPECT_EQ(rowIDs(), ids("m", 12, 29));
    EXPECT_DOUBLE_EQ(chat->tableView()->contentOffset().y, 0);
    chat->loadMoreData();
    // Paging back goes on from the jump's first row with the usual ten, m2 to m11.
    EXPECT_EQ(rowIDs(), ids("m", 2, 29)) << "the page before the jump";
}

TEST_F(ChatScreenRowsTest, TheOwnAccountIsMyComputerAndAPartnerShowsPresence)
{
    storeUser("u1", "Me");
    open(conversation("u1", "Me", "0"));
    EXPECT_TRUE(chat->isChatToSelf());
    EXPECT_EQ(chat->title(), "My Computer");
    EXPECT_EQ(chat->statusView(), nullptr);

    // No user "carol" is stored, so the name can only come from the conversation that was passed
    // in.
    open(conversation("carol", "Carol", "0"));
    EXPECT_FALSE(chat->isChatToSelf());
    ASSERT_NE(chat->statusView(), nullptr);
    EXPECT_EQ(chat->navigationItem()->titleView(), chat->statusView());
    EXPECT_EQ(chat->chatUser()->name(), "Carol") << "a partner the store does not know keeps the given name";
}

TEST_F(ChatScreenRowsTest, GroupRowsShowNicknamesAndAnUnknownSenderWithoutName)
{
    storeGroup("g1", "Team");
    storeMember("g1", "n1", "Nina", "Captain");
    storeMember("g1", "p1", "Paul");
    // Eleven messages with the ten below, one more than the first page holds. "old" therefore
    // appears only after a pull, when the members are already known.
    storeGroupText("old", "g1", "stranger", 0);
    // Odd numbers come from n1 and even ones from p1, so the first two rows, g1 and g2, cover one
    // sender with a group nickname and one without.
    for (int i = 1; i <= 10; ++i) storeGroupText("g" + std::to_string(i), "g1", i % 2 ? "n1" : "p1", i);
    open(conversation("g1", "Team", "11"));
    const auto& rows = chat->allMessagesFrame();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0]->message()->userNick(), "Nina") << "the stored user, before the members arrive";
    // The member list arrives: the rows take the members' nicknames.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_GET_GROUPMEMBERS_DONE(), std::string("g1"));
    advance(20);
    EXPECT_EQ(rows[0]->message()->userNick(), "Captain");
    // Without a group nickname the member's own name stays.
    EXPECT_EQ(rows[1]->message()->userNick(), "Paul");
    chat->loadMoreData();
    ASSERT_EQ(rowIDs().front(), "old");
    // An unknown sender has no name at all, which is different from an empty one.
    EXPECT_FALSE(chat->allMessagesFrame().front()->message()->chatName().has_value());
}

TEST_F(ChatScreenRowsTest, AStateChangeTakesTheStoredDateForGroupAndOneToOneRows)
{
    storeGroup("g1", "Team");
    storeUser("bob", "Bob");
    storeGroupText("gm", "g1", "bob", 1);
    open(conversation("g1", "Team", "11"));
    const std::string later = std::to_string(START_MICROS + 90 * MINUTE_MICROS);
    // The date goes into the store first, because the call below passes only an id and a state and
    // has to look the date up there.
    XJDataHelper::updateGroupMsgState_withState_andDate("gm", XJMessage::MSG_STATUS_SENDOK(), later);
    EXPECT_EQ(chat->setMsg_withState("gm", XJMessage::MSG_STATUS_SENDOK()), 0);
    const auto& model = chat->allMessagesFrame()[0]->message();
    EXPECT_EQ(model->msg()->status(), XJMessage::MSG_STATUS_SENDOK());
    EXPECT_EQ(model->time(), ZODUtility::dateDetailWithTimeStampUsString(later));
    // An id without a row gives -1, where the shown message gave 0.
    EXPECT_EQ(chat->setMsg_withState("missing", 1), -1);
}

TEST_F(ChatScreenRowsTest, UnknownKindsAndAMissingMassMessageOpenEmpty)
{
    open(conversation("x", "X", "42"));
    EXPECT_TRUE(chat->allMessagesFrame().empty());
    chat->tableView()->refreshHeader()->beginRefreshing();
    // Checked without a clock step in between: the refresh has to end within the call that started
    // it, or the header would keep spinning over an empty chat.
    EXPECT_FALSE(chat->tableView()->refreshHeader()->isRefreshing()) << "pulling only ends the refresh";

    auto mass = conversation("bob", "Bob", "1");
    // The conversation points to a message id that is not stored, so there is nothing to build a
    // row from.
    mass->setMessageID("nope");
    open(mass);
    EXPECT_TRUE(chat->allMessagesFrame().empty());
}

TEST_F(ChatScreenRowsTest, ClearingTheHistoryElsewhereEmptiesTheOpenChat)
{
    storeUser("bob", "Bob");
    storeText("a", "bob", 1);
    open(conversation("bob", "Bob", "0"));
    ASSERT_EQ(chat->allMessagesFrame().size(), 1u);
    // Emptying the store comes before the notification, which carries no data of its own. The
    // clock step of zero then runs the chat's queued reaction.
    XJDataHelper::deleteNormalMsgsByUserID_isChatToSelf("bob", false);
    oskit::board::Board::postNotification(ChatDetailBoard_iPhone::MESSAGE_CLEAR());
    advance(0);
    EXPECT_TRUE(chat->allMessagesFrame().empty());
    EXPECT_EQ(ChatDetailBoard_iPhone::MESSAGE_CLEAR(), "notify.ChatDetailBoard_iPhone.MESSAGE_CLEAR");
}

TEST_F(ChatScreenRowsTest, EachRowGetsTheCellOfItsKind)
{
    storeUser("bob", "Bob");
    storeText("a", "bob", 1);
    open(conversation("bob", "Bob", "0"));
    const auto& row = chat->allMessagesFrame().front();
    struct Case {
        std::uint64_t showType;
        const char* identifier;
        const char* cellClass;
    } cases[] = {
        {Message::SHOW_TEXT, "chatTextCell", "TextChatCell_iPhone"},
        {Message::SHOW_VOICE, "chatSoundCell", "SoundChatCell_iPhone"},
        {Message::SHOW_VIDEO, "chatVideoCell", "VideoChatCell_iPhone"},
        {Message::SHOW_FILE, "chatAttachcell", "AttachChatCell_iPhone"},
        {Message::SHOW_PICTURE, "chatPicCell", "PictureChatCell_iPhone"},
        {Message::SHOW_AUDIO_CALL, "chatAVCell", "AVChatCell_iPhone"},
        {Message::SHOW_VIDEO_CALL, "chatAVCell", "AVChatCell_iPhone"},
        {Message::SHOW_MIXED, "chatMessagecell", "MessageCell_iPhone"},
        {Message::SHOW_UNCONFIRMED_SIGN, "chatConfirmCell", "ConfirmChatCell_iPhone"},
        {Message::SHOW_LOCATION, "chatLocationCell", "LocationChatCell_iPhone"},
        {Message::SHOW_APP, "chatAppCell", "AppChatCell_iPhone"},
        {Message::SHOW_CUSTOM, "chatExtAppCell", "ExtAppChatCell_iPhone"},
        {42, "chatMessagecell", "MessageCell_iPhone"},
    };
    for (const auto& c : cases) {
        // One row is enough: its type is rewritten in place, and the cell is requested from the
        // chat directly, so no cell the table already holds for the row gets in the way.
        row->message()->setShowType(c.showType);
        auto cell = chat->tableView_cellForRowAtIndexPath(*chat->tableView(), {0, 0});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), c.identifier) << c.showType;
        EXPECT_STREQ(cell->className(), c.cellClass) << c.showType;
    }
    // Comes after the last use of row, a reference into the list that adding a row could leave
    // dangling. The tip is appended, so its index is 1.
    chat->addTipRow("Ann joined the group");
    auto tip = chat->tableView_cellForRowAtIndexPath(*chat->tableView(), {0, 1});
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->reuseIdentifier(), "chatTipcell");
}

}  // namespace
