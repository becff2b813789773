// The chat screen against the loopback company over real sockets: alice has her chat with bob
// open while bob, from a client of his own, sends a text and then recalls it. The text arrives
// in its row and is marked read; the recall turns the row into its tip; paging back through the
// hundred older messages stored before (with recalled ones and tip rows among them) shows each
// exactly once; the screen is drawn to a picture and checked where a fault would show. Read marks
// go out for what the chat shows, but not for unconfirmed sign messages nor while the app is in
// the background.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/message/chat/cells/TextChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/TipMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/tests/CompanyChatFixture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITestDriver.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"

namespace {

using oskit::ui::UITestDriver;
using sessiontest::pumpUntil;
using testkit::CompanyPeer;

class ChatScreenEndToEndTest : public CompanyChatFixture {
protected:
    // Any pixel as dark as drawn text (black, or the tips' grey) within the area, in points on the
    // screen's picture.
    static bool hasInk(const oskit::ui::UIImage& screen, oskit::ui::CGRect area)
    {
        const double scale = oskit::ui::UIScreen::mainScreen().scale();
        for (double y = area.minY(); y < area.maxY(); y += 0.5) {
            for (double x = area.minX(); x < area.maxX(); x += 0.5) {
                const auto rgb = screen.colorAtPixel(static_cast<int>(x * scale), static_cast<int>(y * scale)).rgbHex();
                if (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 0xB0) return true;
            }
        }
        return false;
    }
};

TEST_F(ChatScreenEndToEndTest, OpeningMarksReadAllButUnconfirmedSignMessagesCustomChatsToo)
{
    for (const char* kind : {"0", "5"}) {
        const std::string k = kind;
        storeText(k + "-plain", kBob, 1, false, XJMessage::MSG_STATUS_RECEIVED());
        auto sign = storeText(k + "-sign", kBob, 2, false, XJMessage::MSG_STATUS_RECEIVED());
        auto confirmed = storeText(k + "-confirmed", kBob, 3, false, XJMessage::MSG_STATUS_RECEIVED());
        for (const auto& flagged : {sign, confirmed}) {
            XJDataHelper::deleteNormalMsgsByIdList({flagged->id().value_or("")});
            flagged->setFlag(Message::SIGN_MESSAGE_FLAG);
            if (flagged == confirmed) flagged->setExtData("1");
            XJDataHelper::insertNormalMsg(*flagged);
        }
        open(conversation(kBob, "Bob Baker", kind), {}, true);
        ASSERT_TRUE(runUntil([&] { return markedRead().count(k + "-confirmed") > 0; })) << kind;
        const auto read = markedRead();
        EXPECT_TRUE(read.count(k + "-plain")) << kind;
        EXPECT_FALSE(read.count(k + "-sign")) << kind << ": its reading is not confirmed yet";
        // Marked read now, the older kind's messages are not asked for again.
        XJDataHelper::deleteNormalMsgsByUserID_isChatToSelf(std::string(kBob), false);
    }
}

TEST_F(ChatScreenEndToEndTest, ATextArrivesARecallLeavesItsTipAndPagingSeesEveryOlderMessageOnce)
{
    // A hundred older messages, every ninth recalled.
    const auto wasRecalled = [](int i) { return i % 9 == 4; };
    for (int i = 0; i < 100; ++i) {
        const bool recalled = wasRecalled(i);
        storeText("old-" + std::to_string(i), kBob, i, i % 3 == 0, recalled ? XJMessage::MSG_STATUS_UNDO() : -1);
    }
    open(conversation(kBob, "Bob Baker", "0"), {}, true);
    ASSERT_EQ(chat->allMessagesFrame().size(), 10u - 1u) << "one of the newest ten was recalled";

    CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "4").cmdStatus, 0);
    const auto sent = bob.ask(CompanyPeer::frame(XJCmdCode::CMD_MSG(), {std::string(kAlice) + "@LOOPBACK", "Receiver"},
                                                 {{"MsgID", "e2e-text"}, {"Subject", "lunch at noon?"}, {"MsgType", "0"},
                                                  {"MsgFlag", "0"}, {"Content-Type", "Text/Text"}},
                                                 "lunch at noon?"));
    ASSERT_TRUE(sent && sent->cmdStatus == 0);
    const std::string textID = sent->params.at(0);
    ASSERT_TRUE(runUntil([&] { return !rowIDs().empty() && rowIDs().back() == textID; }));
    const auto& row = chat->allMessagesFrame().back();
    EXPECT_EQ(row->message()->content(), "lunch at noon?");
    EXPECT_EQ(row->message()->type(), 0) << "incoming";
    ASSERT_TRUE(runUntil([&] { return XJDataHelper::getUnReadNormalMsgsByUserID(std::string(kBob)).empty(); }))
        << "read while the chat is open";
    chat->tableView()->layoutIfNeeded();
    auto cell = chat->tableView()->cellForRowAtIndexPath({0, static_cast<long>(chat->allMessagesFrame().size()) - 1});
    auto* textCell = dynamic_cast<TextChatCell_iPhone*>(cell.get());
    ASSERT_NE(textCell, nullptr) << "the newest row is on screen in the text cell";
    EXPECT_EQ(textCell->messageFrame(), row);
    auto* shownText = UITestDriver::findViewWithTextIn(*cell, "lunch at noon?");
    ASSERT_NE(shownText, nullptr);
    // Above the input bar, not under it.
    const auto textBottom = shownText->convertPoint_toView({0, shownText->bounds().maxY()}, nullptr).y;
    EXPECT_LE(textBottom, 667 - 48);
    const auto textArea = shownText->convertRect_toView(shownText->bounds(), nullptr);
    const auto before = drawScreen("chat-with-text");
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(hasInk(*before, textArea)) << "the text is drawn where its cell puts it";
    // The input bar's yellow at the very bottom of the screen, under the table (375 × 667 at scale 2).
    EXPECT_EQ(before->colorAtPixel(2, 1330).rgbHex(), 0xFFFF00u);
    EXPECT_NE(before->colorAtPixel(2, 1330 - 2 * 64).rgbHex(), 0xFFFF00u);

    const auto recalled = bob.ask(CompanyPeer::frame(XJCmdCode::CMD_UDM(), {}, {{"msgID", textID}, {"senddate", "x"}}));
    ASSERT_TRUE(recalled && recalled->cmdStatus == 0);
    ASSERT_TRUE(runUntil([&] { return chat->allMessagesFrame().back()->isTipRow(); }));
    EXPECT_EQ(chat->allMessagesFrame().back()->tip(), "Bob Baker recalled a message");
    const auto after = drawScreen("chat-after-recall");
    ASSERT_NE(after, nullptr);
    chat->tableView()->layoutIfNeeded();
    auto tipCell = chat->tableView()->cellForRowAtIndexPath({0, static_cast<long>(chat->allMessagesFrame().size()) - 1});
    ASSERT_NE(tipCell, nullptr);
    ASSERT_NE(dynamic_cast<TipMessageCell_iPhone*>(tipCell.get()), nullptr);
    auto* tipText = UITestDriver::findViewWithTextIn(*tipCell, "Bob Baker recalled a message");
    ASSERT_NE(tipText, nullptr);
    EXPECT_TRUE(hasInk(*after, tipText->convertRect_toView(tipText->bounds(), nullptr)));
    EXPECT_EQ(UITestDriver::findViewWithText("lunch at noon?"), nullptr);

    for (int pull = 0; pull < 11; ++pull) {
        chat->tableView()->refreshHeader()->beginRefreshing();
        chat->addTipRow("page " + std::to_string(pull));
    }
    std::map<std::string, int> seen;
    for (const auto& shown : chat->allMessagesFrame()) {
        if (!shown->isTipRow()) ++seen[shown->message()->msg()->id().value_or("")];
    }
    for (int i = 0; i < 100; ++i) {
        const auto id = "old-" + std::to_string(i);
        EXPECT_EQ(seen[id], wasRecalled(i) ? 0 : 1) << id;
    }
    EXPECT_EQ(seen.count(textID), 0u);
}

TEST_F(ChatScreenEndToEndTest, AMessageArrivingInTheBackgroundIsShownAndMarkedReadOnlyBackInTheForeground)
{
    open(conversation(kBob, "Bob Baker", "0"), {}, true);
    advance(3000);  // the read marks of the opening are done
    oskit::NotificationCenter::defaultCenter().post(oskit::ui::UIApplication::UIApplicationDidEnterBackgroundNotification);
    CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "4").cmdStatus, 0);
    const auto sent = bob.ask(CompanyPeer::frame(XJCmdCode::CMD_MSG(), {std::string(kAlice) + "@LOOPBACK", "Receiver"},
                                                 {{"MsgID", "e2e-bg"}, {"Subject", "still there?"}, {"MsgType", "0"},
                                                  {"MsgFlag", "0"}, {"Content-Type", "Text/Text"}},
                                                 "still there?"));
    ASSERT_TRUE(sent && sent->cmdStatus == 0);
    const std::string id = sent->params.at(0);
    ASSERT_TRUE(runUntil([&] { return !rowIDs().empty() && rowIDs().back() == id; }));
    advance(3000);
    // The server answers a connection's requests in order: once a later request is answered,
    // a read mark sent before it would have arrived.
    const auto answered = posted.count(XJActions::ACTION_GET_GROUPMEMBERS_DONE());
    ASSERT_EQ(XJIM::getInstance().getGroupMembers(std::string("g200")), XJIM::NO_ERR());
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_GET_GROUPMEMBERS_DONE()) > answered; }));
    EXPECT_EQ(markedRead().count(id), 0u) << "not read while the app is in the background";

    oskit::NotificationCenter::defaultCenter().post(oskit::ui::UIApplication::UIApplicationWillEnterForegroundNotification);
    ASSERT_TRUE(runUntil([&] { return markedRead().count(id) > 0; }));
}

}  // namespace
