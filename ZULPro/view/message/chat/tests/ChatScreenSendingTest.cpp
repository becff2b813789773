// Sending from the chat screen, against the loopback company over real sockets: texts with
// emoticons, sealed texts, group texts with mentions and replies, places; the draft kept per
// chat; the attachment grid's refusals; the controls locked while a voice note records; upload
// reports reaching observers on the main thread only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "IMSDK/model/XJAttach.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/RealtimeVideo/RealtimeVideoViewController.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/chat/ChatDraftStore.h"
#include "ZULPro/view/message/chat/ChatUploadRelay.h"
#include "ZULPro/view/message/chat/tests/CompanyChatFixture.h"
#include "ZULPro/view/message/input/ChatToolBar.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "ZULPro/view/message/location/LocationViewController.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/net/Reachability.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITestDriver.h"
#include "servers/LoopbackCompany.h"

namespace {

using oskit::ui::UITestDriver;
using sessiontest::pumpUntil;

// The helpers look the panel and its text field up through `chat` at each call, so they follow
// whichever screen is open at that moment, also when a test opens a second conversation.
class ChatScreenSendingTest : public CompanyChatFixture {
protected:
    // The frames of that command the server received, waited for until there are `count`.
    std::vector<testkit::MessagingFrame> received(std::int16_t code, std::size_t count)
    {
        std::vector<testkit::MessagingFrame> frames;
        // The result of the wait is dropped, so fewer than `count` frames can come back; callers
        // check the size with ASSERT before they index. `count` is a running total that includes
        // frames of earlier sends, not the number of new ones.
        runUntil([&] {
            frames = company.messaging().transport().receivedWithCode(code);
            return frames.size() >= count;
        });
        return frames;
    }

    DetailChatToolView& panel() { return *chat->mChatToolView(); }
    ElasticTextView& field() { return *panel().toolBar()->inputTextView(); }
    // ASSERT needs a function that returns void, and a failure in it leaves only this helper, not
    // the test that called it.
    void focus() { ASSERT_TRUE(UITestDriver::tap(*field().internalTextView())); }
    void tapGridItem(const std::string& label)
    {
        if (panel().mAttachmentBoardView()->isHidden()) {
            ASSERT_TRUE(UITestDriver::tap(*panel().mAttachmentButton()));
        }
        auto* item = UITestDriver::findViewWithAccessibilityLabel(label);
        ASSERT_NE(item, nullptr) << label;
        ASSERT_TRUE(UITestDriver::tap(*item));
    }

    void openGroup()
    {
        // The group and its members are stored before the screen opens on them. Type "11" makes
        // texts and places go out as CMD_GMSG, where "0" with a person's id gives CMD_MSG.
        storeGroup(kGroup, "Loopback Team");
        storeMember(kGroup, kAlice, "Alice Archer");
        storeMember(kGroup, kBob, "Bob Baker");
        open(conversation(kGroup, "Loopback Team", "11"), {}, true);
    }
};

TEST_F(ChatScreenSendingTest, OneToOneTextsGoOutTrimmedSealedWhenAskedAndClearTheDraft)
{
    open(conversation(kBob, "Bob Baker", "0"), {}, true);
    const std::string key = ChatDraftStore::keyFor(kBob);
    // The key joins the other side's id, the signed-in account's id and the company's domain, so
    // two accounts or two companies on one device keep separate drafts for the same person.
    EXPECT_EQ(key, std::string(kBob) + "_" + kAlice + "_" + company.directory().domain);

    focus();
    ASSERT_TRUE(UITestDriver::typeText("  hi /:wx there  "));
    // The draft keeps the raw text with its outer blanks; trimming happens only when the text is
    // sent.
    EXPECT_EQ(ChatDraftStore::draftOf(key), "  hi /:wx there  ") << "every caret move keeps the draft";
    EXPECT_EQ(chat->draftContent(), "  hi /:wx there  ");
    ASSERT_TRUE(UITestDriver::pressReturn());
    EXPECT_EQ(ChatDraftStore::draftOf(key), "");
    // The new row is checked without any wait: it is appended as soon as return is pressed, before
    // the server's copy is looked for.
    ASSERT_FALSE(chat->allMessagesFrame().empty());
    const auto row = chat->allMessagesFrame().back();
    EXPECT_EQ(row->message()->msg()->content(), "hi /:wx there") << "blanks go at either end";
    EXPECT_EQ(row->message()->type(), 1) << "outgoing";
    auto frames = received(XJCmdCode::CMD_MSG(), 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(frames[0].content.find("hi /:wx there"), std::string::npos) << frames[0].content;

    // Blanks only: nothing is sent, the draft is cleared all the same.
    ChatDraftStore::setDraft(key, "x");
    // The row count is taken before the call, because the last row alone could not show that
    // nothing was added. The tab in the text counts as a blank too.
    const auto rows = chat->allMessagesFrame().size();
    chat->chatToolView_didSendText(panel(), " \t ");
    EXPECT_EQ(chat->allMessagesFrame().size(), rows);
    EXPECT_EQ(ChatDraftStore::draftOf(key), "");
    // A line break at the end stays.
    chat->chatToolView_didSendText(panel(), "ok \n");
    // Trimming at the end stops at the first character that is not a blank. Here that is the line
    // break itself, so the space before it stays as well.
    EXPECT_EQ(chat->allMessagesFrame().back()->message()->msg()->content(), "ok \n");

    // The sealed switch makes a sign message of the next text.
    ASSERT_TRUE(UITestDriver::tap(*panel().mAttachmentButton()));
    // The switch is reached by its position as the first subview of the board, so putting another
    // view before it would make this tap hit something else.
    ASSERT_TRUE(UITestDriver::tap(*panel().mAttachmentBoardView()->subviews()[0]));
    ASSERT_TRUE(panel().mIsSignMode());
    focus();
    ASSERT_TRUE(UITestDriver::typeText("sealed"));
    ASSERT_TRUE(UITestDriver::pressReturn());
    const auto sealed = chat->allMessagesFrame().back()->message()->msg();
    // The flag is a bit set, so only the sign bit is compared and other bits may be set beside it.
    EXPECT_EQ(sealed->flag() & Message::SIGN_MESSAGE_FLAG, Message::SIGN_MESSAGE_FLAG);
    // Three frames in all: "hi /:wx there", "ok \n" and "sealed". The blank text added none, and
    // the sealed one goes out under the same command as plain texts.
    EXPECT_EQ(received(XJCmdCode::CMD_MSG(), 3).size(), 3u);
}

TEST_F(ChatScreenSendingTest, GroupTextsCarryTheirMentionsAsPiecesOfTheWholeTextAndRepliesQuote)
{
    openGroup();
    focus();
    ASSERT_TRUE(UITestDriver::typeText("hey "));
    ASSERT_TRUE(UITestDriver::typeText("@"));
    // The "@" opens the member picker; Bob is picked there.
    ASSERT_NO_FATAL_FAILURE(pickMention(kBob));
    // The pick completes the "@" already typed with the member's name and one blank, so the next
    // words can follow directly.
    EXPECT_EQ(field().text(), "hey @Bob Baker ");
    focus();
    ASSERT_TRUE(UITestDriver::typeText("look /:wx"));
    // An edit before the mention moves it: the pieces still cover the whole text.
    field().setSelectedRange({0, 0});
    // The two characters typed at the start move "@Bob Baker" from index 4 to index 6. Pieces cut
    // at the old position would split the text in the wrong places.
    ASSERT_TRUE(UITestDriver::typeText("# "));
    EXPECT_EQ(field().text(), "# hey @Bob Baker look /:wx");
    ASSERT_TRUE(UITestDriver::pressReturn());
    // The remembered mentions must go with the sent text, or the next message would start with
    // positions that belong to the old one.
    EXPECT_EQ(chat->inputTextCache().itemCount(), 0u);
    EXPECT_EQ(chat->atSharphelper(), nullptr);
    auto frames = received(XJCmdCode::CMD_GMSG(), 1);
    ASSERT_EQ(frames.size(), 1u);
    const std::string& body = frames[0].content;
    const auto text = body.find("# hey ");
    const auto at = body.find("<at>10002;Bob Baker</at>");
    const auto rest = body.find("look /:wx");
    // Each piece is checked for presence first, since find() gives npos, the largest value, for a
    // missing one: a lost last piece would still pass the order check below.
    EXPECT_NE(text, std::string::npos) << body;
    EXPECT_NE(at, std::string::npos) << body;
    EXPECT_NE(rest, std::string::npos) << body;
    EXPECT_TRUE(text < at && at < rest) << body;
    const auto mentioned = chat->allMessagesFrame().back()->message()->msg();
    // The row's own message keeps the plain text as typed; the at tags appear only in the body
    // that is sent.
    EXPECT_EQ(mentioned->content(), "# hey @Bob Baker look /:wx");

    // A quote makes the next text a reply; the quote is dropped after it.
    panel().toolBar()->setReplyMsg(mentioned);
    focus();
    ASSERT_TRUE(UITestDriver::typeText("agreed"));
    ASSERT_TRUE(UITestDriver::pressReturn());
    // Were the quote kept, each later text would go out as a reply to the same message.
    EXPECT_EQ(panel().toolBar()->replyMsg(), nullptr);
    frames = received(XJCmdCode::CMD_GMSG(), 2);
    ASSERT_EQ(frames.size(), 2u);
    // The reply names the quoted message by its id in the frame.
    EXPECT_NE(frames[1].content.find(mentioned->id().value_or("?")), std::string::npos) << frames[1].content;
    EXPECT_NE(frames[1].content.find("agreed"), std::string::npos) << frames[1].content;
}

TEST_F(ChatScreenSendingTest, PlacesGoToTheChatsTargetAndOtherKindsSendNothing)
{
    openGroup();
    chat->sendLocationMessageWithLatitude_andLongitude_andLoctionInf_andLocName(31.2304567, 121.4737021, "1 Road",
                                                                                 "Office");
    auto frames = received(XJCmdCode::CMD_GMSG(), 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(frames[0].content.find("1 Road"), std::string::npos) << frames[0].content;
    EXPECT_NE(frames[0].content.find("Office"), std::string::npos) << frames[0].content;
    EXPECT_EQ(chat->allMessagesFrame().back()->message()->showType(), 9) << "a location row";

    // Type "5" is neither a person nor a group here, so neither the place nor the text may leave a
    // row or a frame.
    open(conversation("bot", "Bot", "5"), {}, true);
    chat->sendLocationMessageWithLatitude_andLongitude_andLoctionInf_andLocName(1, 2, "a", "b");
    chat->chatToolView_didSendText(panel(), "nothing");
    EXPECT_TRUE(chat->allMessagesFrame().empty());
    // The place sent earlier in this test went out as CMD_GMSG, so no CMD_MSG frame is expected at
    // all.
    EXPECT_EQ(company.messaging().transport().receivedWithCode(XJCmdCode::CMD_MSG()).size(), 0u);
}

TEST_F(ChatScreenSendingTest, TheGridRefusesWhatTheAccountMayNotDo)
{
    struct Case {
        const char* type;
        std::int8_t ace;
        // Either field can refuse a call by itself: item 5 is refused by ace 4 or by cflag 0x20,
        // item 6 by ace 8 or by cflag 0x40.
        std::int64_t cflag;
        bool reachable;
        unsigned long item;
        const char* tip;  // none: no refusal
        // Kept apart from the tip because the group case expects neither: item 5 in a group gives
        // no refusal and no call screen.
        bool callShown;
    } cases[] = {
        {"0", 1, 0, true, 4, "You have no permission to send files", false},
        {"0", 4, 0, true, 5, "You have no permission to start a voice call", false},
        {"0", 0, 0x20, true, 5, "You have no permission to start a voice call", false},
        {"0", 8, 0, true, 6, "You have no permission to start a video call", false},
        {"0", 0, 0x40, true, 6, "You have no permission to start a video call", false},
        {"0", 0, 0, false, 5, "Please check your network", false},
        {"0", 0, 0, true, 6, nullptr, true},
        {"11", 0, 0, true, 5, nullptr, false},
        {"0", 0, 0, true, 9, "Coming soon...", false},
    };
    storeGroup(kGroup, "Loopback Team");
    for (const auto& c : cases) {
        // Both permission fields and the network state are set anew for each case, before its chat
        // opens, so no case inherits a refusal from the one before.
        auto info = LoginModel::sharedInstance()->loginInfo();
        info->setMsg_ace(c.ace);
        info->setCFlag(c.cflag);
        oskit::Reachability::shared().injectStatus(c.reachable ? oskit::Reachability::Status::ReachableViaWiFi
                                                              : oskit::Reachability::Status::NotReachable);
        open(conversation(std::string(c.type) == "0" ? kBob : kGroup, "x", c.type), {}, true);
        chat->chatToolView_attachmentItemPressedAtIndex(panel(), c.item);
        advance(100);
        if (c.tip) {
            EXPECT_NE(UITestDriver::findViewWithText(c.tip), nullptr) << c.tip << " item " << c.item;
        }
        // The call screen may be presented by the chat or by the navigation stack, so both are
        // asked. With nothing presented the cast below gets null and counts as no call.
        auto presented = chat->presentedViewController() ? chat->presentedViewController() : stack->presentedViewController();
        const bool callShown = dynamic_cast<RealtimeVideoViewController*>(presented.get()) != nullptr;
        EXPECT_EQ(callShown, c.callShown) << c.type << " item " << c.item;
        if (presented) presented->dismissViewControllerAnimated_completion(false);
        // Neighbouring cases expect the same tip text, so a tip still on screen would satisfy the
        // next one; the three seconds give it time to go.
        advance(3000);
    }
}

TEST_F(ChatScreenSendingTest, TheLocationAndVoteItemsOpenTheirBoards)
{
    openGroup();
    chat->chatToolView_attachmentItemPressedAtIndex(panel(), 7);
    advance(1000);
    auto* picker = dynamic_cast<LocationViewController*>(stack->topViewController());
    ASSERT_NE(picker, nullptr);
    // The location board is popped without animation so that the chat is on top again before the
    // vote item is pressed.
    stack->popBoardAnimated(false);
    advance(1000);
    chat->chatToolView_attachmentItemPressedAtIndex(panel(), 8);
    advance(1000);
    auto* vote = dynamic_cast<WebBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(vote, nullptr);
    // The bracketed names are still unfilled in the board's address; only the group's id has been
    // put in.
    EXPECT_EQ(vote->url(), "[webserver]/Addin/vote/m_plug_add.html?ssid=[ssid]&uid=[uid]&uname=[uname]&token=[token]&group_id=g200");
    EXPECT_TRUE(vote->isNeedToken()) << "opened without, the token in its address asks for one";
}

TEST_F(ChatScreenSendingTest, ARecordingLocksTheBarsAndTheTableUntilItEnds)
{
    open(conversation(kBob, "Bob Baker", "0"), {}, true);
    auto right = chat->navigationItem()->rightBarButtonItem();
    ASSERT_NE(right, nullptr);
    // Both calls are made directly, with no recording running. They must mirror each other: a
    // control locked here and not given back below would stay dead after a voice note.
    chat->forbidOtherOperation();
    EXPECT_FALSE(chat->tableView()->isUserInteractionEnabled());
    EXPECT_FALSE(right->isEnabled());
    EXPECT_FALSE(chat->navigationController()->navigationBar()->isUserInteractionEnabled());
    chat->restoredOherOperation();
    EXPECT_TRUE(chat->tableView()->isUserInteractionEnabled());
    EXPECT_TRUE(right->isEnabled());
    EXPECT_TRUE(chat->navigationController()->navigationBar()->isUserInteractionEnabled());
}

TEST_F(ChatScreenSendingTest, ALocalFileGoesOutAsAFileOrAPictureByItsName)
{
    open(conversation(kBob, "Bob Baker", "0"), {}, true);
    struct Case {
        // "Shot.PNG" has its extension in capitals on purpose: a comparison that minded case would
        // send it as a plain file.
        const char* name;
        std::int32_t type;
        std::uint64_t showType;
    } cases[] = {{"minutes.pdf", XJAttach::TYPE_FILE(), 3}, {"Shot.PNG", XJAttach::TYPE_SCREENSHOT(), 4}};
    for (const auto& c : cases) {
        // The stream that writes the file is a temporary, closed at the end of its statement, so
        // the content is on disk before sendLocalFile() gets the path.
        const auto path = oskit::AppFolders::documents() / c.name;
        { std::ofstream(path) << "not empty"; }
        const auto rows = chat->allMessagesFrame().size();
        chat->sendLocalFile(path.string());
        ASSERT_EQ(chat->allMessagesFrame().size(), rows + 1) << c.name;
        const auto model = chat->allMessagesFrame().back()->message();
        EXPECT_EQ(model->showType(), c.showType) << c.name;
        ASSERT_EQ(model->fileArray().size(), 1u) << c.name;
        EXPECT_EQ(model->fileArray()[0]->type(), c.type) << c.name;
    }
}

class ChatScreenPanelTest : public ChatScreenFixture {};

TEST_F(ChatScreenPanelTest, TheTableEndsWhereThePanelBeginsAsItGrowsAndShrinks)
{
    storeUser("bob", "Bob");
    for (int i = 0; i < 8; ++i) storeText("m" + std::to_string(i), "bob", i);
    open(conversation("bob", "Bob", "0"));
    auto& panel = *chat->mChatToolView();
    const double height = chat->view()->frame().size.height;
    // The panel's top and the table's height are both the view's height less the shown height: in
    // a view 600 high, 264 shown puts both at 336. The last step shrinks the panel back to 48.
    for (double shown : {48.0 + 216.0, 48.0 + 200.0, 48.0}) {
        chat->chatToolView_willChangeShowHeight_duration(panel, shown, 0.25);
        // Half a second outlasts the 0.25 second animation, so the frames read below are final.
        advance(500);
        EXPECT_DOUBLE_EQ(panel.frame().origin.y, height - shown) << shown;
        EXPECT_DOUBLE_EQ(chat->tableView()->frame().size.height, height - shown) << shown;
        const auto& table = *chat->tableView();
        EXPECT_GE(table.contentOffset().y, 0) << shown;
        if (table.contentSize().height > table.frame().size.height) {
            // Rows that fill the list keep its bottom in view.
            EXPECT_NEAR(table.contentOffset().y + table.frame().size.height, table.contentSize().height, 1) << shown;
        }
    }
}

TEST_F(ChatScreenPanelTest, AFailedUploadTurnsItsRowSendFailedOnTheMainThread)
{
    storeUser("bob", "Bob");
    storeText("m1", "bob", 1, true, XJMessage::MSG_STATUS_DEFAULT());
    open(conversation("bob", "Bob", "0"));
    auto attach = std::make_shared<XJAttach>();
    // The message id is the only link from the upload to its row; the failure finds "m1" through
    // it.
    attach->setMsgID(std::string("m1"));
    // Joining before the check makes it certain: the callback has finished, yet the main queue has
    // not run, so the status can change only in the advance() below.
    std::thread worker([&] { chat->uploadListener()->onUploadFailed_withError(attach, 5); });
    worker.join();
    const auto& model = chat->allMessagesFrame().back()->message();
    EXPECT_EQ(model->msg()->status(), XJMessage::MSG_STATUS_DEFAULT()) << "not touched from the upload's thread";
    advance(10);
    EXPECT_EQ(model->msg()->status(), XJMessage::MSG_STATUS_SENDFAILED());
}

TEST(ChatUploadRelay, ReportsFromTheUploadThreadReachObserversOnTheMainThreadOnly)
{
    // Work left on the main queue by earlier tests is run before the observers are added, so it
    // cannot be counted as theirs.
    oskit::MainQueue::runUntilIdle();
    auto attach = std::make_shared<XJAttach>();
    std::vector<std::pair<std::string, bool>> heard;
    auto& center = oskit::NotificationCenter::defaultCenter();
    // Only the address of this variable matters: it identifies the three registrations so that one
    // removeObserver() call can drop them.
    int observer = 0;
    for (const auto& name : {AttachCell_iPhone::UPLOAD_PROGRESS(), AttachCell_iPhone::UPLOAD_FAILED(),
                             AttachCell_iPhone::UPLOAD_OK()}) {
        // The name is captured by copy because the list it comes from ends with the loop, while
        // the callback runs later.
        center.addObserver(&observer, std::string(name), nullptr, [&heard, name](const oskit::Notification&) {
            heard.emplace_back(name, oskit::MainQueue::isMainThread());
        });
    }
    ChatUploadRelay relay;
    std::thread worker([&] {
        relay.onUploading_andPercent(attach, 40);
        relay.onUploadFailed_withError(attach, 7);
        relay.onUploadOk(attach);
    });
    worker.join();
    EXPECT_TRUE(heard.empty()) << "nothing is posted on the upload's thread";
    oskit::MainQueue::runUntilIdle();
    // The callbacks refer to the local `heard`, so they are removed before the first ASSERT, which
    // could leave the test early and let them outlive it.
    center.removeObserver(&observer);
    ASSERT_EQ(heard.size(), 3u);
    for (const auto& [name, onMain] : heard) EXPECT_TRUE(onMain) << name;
    // The queue keeps the order of the calls: progress comes first and success last, as the worker
    // reported them.
    EXPECT_EQ(heard[0].first, AttachCell_iPhone::UPLOAD_PROGRESS());
    EXPECT_EQ(heard[2].first, AttachCell_iPhone::UPLOAD_OK());
}

}  // namespace
