// The mass message boards over a prepared store: newest first with one row per message, unread
// only for a received one, an empty list without separators, receivers sorted by name whatever
// their order in the message, unknown receivers left out, and the name search by pinyin.
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/MassMessageBoard_iPhone.h"
#include "ZULPro/view/contants/MassMessageUserListBoard_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

// Fills the local store by hand and checks what the two mass message boards make of it: the list
// of messages, and the receivers of one message with their search. The tests run signed in as
// 10001 and store their users and messages before making the board that should show them. The
// receivers board is given its message before it is shown and finds the names among the stored
// users, since the message itself carries just ids.
class MassMessageBoardsTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        signInAs("10001");
        ContactsChatBoard::setConversationRowMaker(
            [](oskit::ui::CGRect frame) { return oskit::board::BoardCell::cell<ChatCell_iPhone>(frame); });
    }

    // Returns the same object that it stored, so a test can hand it straight to the receivers
    // board. `receivers` holds user ids joined by semicolons.
    static std::shared_ptr<XJNormalMsg> storeMassMessage(const std::string& id, const std::string& from,
                                                         const std::string& fromName, const std::string& date,
                                                         std::int64_t status, const std::string& receivers)
    {
        auto message = std::make_shared<XJNormalMsg>();
        message->setId(id);
        message->setFromID(from);
        message->setFromName(fromName);
        message->setDate(date);
        message->setStatus(status);
        message->setType(XJMessage::MSGTYPE_MSEND());
        message->setSubject("subject " + id);
        message->setReceivers(receivers);
        XJDataHelper::insertNormalMsg(*message);
        return message;
    }
};

TEST_F(MassMessageBoardsTest, ListsEachMessageNewestFirstWithUnreadOnlyWhenReceived)
{
    auto board = oskit::board::Board::board<MassMessageBoard_iPhone>();
    show(board);
    EXPECT_TRUE(board->messageList().empty());
    EXPECT_NE(board->tableView()->tableFooterView(), nullptr);  // no separator lines below

    storeUser("10002", "Bob Baker");
    // Both messages come from one sender and still need a row each. m2 has the later date, so it
    // must come first although it is stored second. Its status is not the received one, so it
    // counts 0 unread against 1 for m1.
    storeMassMessage("m1", "10002", "Bob Baker", "1700000000000000", XJMessage::MSG_STATUS_RECEIVED(), "10001");
    storeMassMessage("m2", "10002", "Bob Baker", "1700000100000000", XJMessage::MSG_STATUS_SENDACKED(), "10001");
    // The first board was shown over an empty store, so it is popped and a new one is made now
    // that both messages are stored.
    stack->popBoardAnimated(false);
    board = oskit::board::Board::board<MassMessageBoard_iPhone>();
    show(board);
    ASSERT_EQ(board->messageList().size(), 2u);
    EXPECT_EQ(board->messageList()[0]->messageID(), "m2");
    EXPECT_EQ(board->messageList()[0]->unreadCount(), 0);
    EXPECT_EQ(board->messageList()[1]->messageID(), "m1");
    EXPECT_EQ(board->messageList()[1]->unreadCount(), 1);
    for (const auto& entry : board->messageList()) EXPECT_EQ(entry->name(), "Bob Baker");
}

TEST_F(MassMessageBoardsTest, ReceiversAreSortedKnownOnesAndFoundByPinyin)
{
    // The names put 10004 first and 10003 last, which is neither the order of storing nor the
    // order in the message, so a list that was left unsorted fails.
    storeUser("10002", "Zed Zane");
    storeUser("10003", "张伟");
    storeUser("10004", "Anna Ames");
    auto message = storeMassMessage("m1", "10002", "Zed Zane", "1700000000000000", XJMessage::MSG_STATUS_RECEIVED(),
                                    "10002;10003;99999;10004");
    auto board = oskit::board::Board::board<MassMessageUserListBoard_iPhone>();
    board->setNormalMessage(message);
    show(board);
    std::vector<std::string> ids;
    for (const auto& user : board->userList()) ids.push_back(user->ID().value_or(""));
    // 99999 is in no store; the others by name whatever their order in the message.
    EXPECT_EQ(ids, (std::vector<std::string>{"10004", "10002", "10003"}));

    auto& bar = *board->searchDisplay()->searchBar();
    // "zw" matches the initials of "zhangwei", and "a" occurs in all three names, so its results
    // must keep the sorted order of the list. The empty text comes last to show that it clears the
    // results of the search before it.
    struct Case {
        const char* text;
        std::vector<std::string> found;
    } cases[] = {{"zw", {"10003"}}, {"ZHANG", {"10003"}}, {"张", {"10003"}}, {"伟x", {}}, {"a", {"10004", "10002", "10003"}}, {"", {}}};
    for (const auto& c : cases) {
        board->searchDisplay()->searchBar_textDidChange(bar, c.text);
        std::vector<std::string> found;
        for (const auto& user : board->searchResults()) found.push_back(user->ID().value_or(""));
        EXPECT_EQ(found, c.found) << c.text;
    }

    // Below the rows the board's own grey shows.
    board->searchDisplay()->searchBarCancelButtonClicked(bar);
    advance(0);
    const auto screen = drawScreen("mass_message_receivers_store");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("mass_message_receivers_store"));
    ASSERT_TRUE(screen);
    // A point 40 below the last of the three rows. It is computed in points and doubled for the
    // pixel row, because the picture has two pixels to a point.
    const double below = 64 + ListSearchDisplay::BAR_HEIGHT + 3 * MassMessageUserListBoard_iPhone::ROW_HEIGHT + 40;
    EXPECT_EQ(screen->colorAtPixel(20, static_cast<int>(below * 2)).rgbHex(), 0xF4F5F8u);
}

TEST_F(MassMessageBoardsTest, AMessageWithoutKnownReceiversListsNobody)
{
    auto message = storeMassMessage("m1", "10002", "Bob", "1700000000000000", 4, "77777;88888");
    auto board = oskit::board::Board::board<MassMessageUserListBoard_iPhone>();
    board->setNormalMessage(message);
    show(board);
    EXPECT_TRUE(board->userList().empty());
    // Null is accepted on a board that is already showing. The second board never gets a message
    // at all and must list nobody as well.
    board->setNormalMessage(nullptr);
    auto none = oskit::board::Board::board<MassMessageUserListBoard_iPhone>();
    show(none);
    EXPECT_TRUE(none->userList().empty());
}

}  // namespace
