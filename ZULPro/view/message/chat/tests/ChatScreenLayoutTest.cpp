// The chat screen's frame by conversation kind: the input panel's buttons or the mass message's
// reply bar, the right button and where it leads, the left button of a modal chat, the draft
// restored on appearing, and the history search results opening a chat at a message.
#include <gtest/gtest.h>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/view/contants/ChatGroupSettingBoard_iPhone.h"
#include "ZULPro/view/contants/ChatSettingBoard_iPhone.h"
#include "ZULPro/view/contants/MassMessageUserListBoard_iPhone.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatDraftStore.h"
#include "ZULPro/view/message/chat/SearchChatHistoryController.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITestDriver.h"

namespace {

using oskit::ui::UITestDriver;

// Adds a shortcut to the chat's right button and to the board it leads to. Both work on the chat
// last opened.
class ChatScreenLayoutTest : public ChatScreenFixture {
protected:
    std::shared_ptr<oskit::ui::UIBarButtonItem> rightButton() const { return chat->navigationItem()->rightBarButtonItem(); }

    // Calls the button's handler directly and gives the transition time to end, so that the top
    // board is the new one. The result is a plain pointer: the stack owns the board.
    oskit::board::Board* tapRight()
    {
        chat->rightTouched();
        advance(1000);
        return stack->topBoard();
    }
};

TEST_F(ChatScreenLayoutTest, TheInputPanelOffersTheButtonsOfTheKind)
{
    // The first two rows differ only in videoUse, which alone decides the call button there: 1
    // shows it, 0 hides it. In the last row the partner is u1, the signed-in user, and such a chat
    // with oneself loses these buttons and the right button.
    struct Case {
        const char* id;
        const char* type;
        std::int64_t videoUse;
        bool call, sign, vote, emoticons, voice, location;
        const char* rightImage;  // none: no right button
    } cases[] = {
        {"bob", "0", 1, true, true, false, true, true, true, "user_info"},
        {"bob", "0", 0, false, true, false, true, true, true, "user_info"},
        {"app", "5", 1, false, false, false, true, true, true, "user_info"},
        {"g1", "11", 1, false, false, true, true, true, true, "group_info"},
        {"t1", "8", 1, false, false, true, true, true, true, "group_info"},
        {"u1", "0", 1, false, false, false, false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        // Set before the chat is opened, so that its panel is built under this value. Each pass
        // sets it anew, which keeps one case from leaking into the next.
        LoginModel::sharedInstance()->loginInfo()->setVideo_use(c.videoUse);
        open(conversation(c.id, c.id, c.type));
        const auto& panel = chat->mChatToolView();
        ASSERT_NE(panel, nullptr) << c.type;
        EXPECT_EQ(panel->shouldShowRTCButton, c.call) << c.id << c.type;
        EXPECT_EQ(panel->shouldShowSignButton, c.sign) << c.id << c.type;
        EXPECT_EQ(panel->shouldShowVoteButton, c.vote) << c.id << c.type;
        EXPECT_EQ(panel->shouldShowEmojiBoardButton, c.emoticons) << c.id << c.type;
        EXPECT_EQ(panel->shouldShowSoundButton, c.voice) << c.id << c.type;
        EXPECT_EQ(panel->shouldShowLocationButton, c.location) << c.id << c.type;
        // Not a column of the table, because it holds in every case, even in the chat with
        // oneself.
        EXPECT_TRUE(panel->shouldShowAttachmentButton);
        EXPECT_EQ(panel->delegate.lock(), chat);
        // The panel at the bottom of the 603 points below the bars, the table above it.
        EXPECT_DOUBLE_EQ(panel->frame().origin.y, 667 - 64 - 48);
        // Panel top and table height are the same number, 603 - 48 = 555, so the table ends
        // exactly where the panel begins.
        EXPECT_DOUBLE_EQ(chat->tableView()->frame().size.height, 667 - 64 - 48);
        EXPECT_EQ(rightButton() != nullptr, c.rightImage != nullptr) << c.id << c.type;
    }
}

TEST_F(ChatScreenLayoutTest, TheRightButtonOpensTheSettingsOfTheChat)
{
    storeUser("bob", "Bob");
    open(conversation("bob", "Bob", "0"));
    // The settings board belongs to the current stack. It has to be checked before the second
    // open() below replaces that stack, after which this pointer must not be used.
    auto* settings = dynamic_cast<ChatSettingBoard_iPhone*>(tapRight());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->user()->ID(), "bob");

    storeGroup("g1", "Team");
    open(conversation("g1", "Team", "11"));
    auto* groupSettings = dynamic_cast<ChatGroupSettingBoard_iPhone*>(tapRight());
    ASSERT_NE(groupSettings, nullptr);
    EXPECT_EQ(groupSettings->group()->name(), "Team");
}

TEST_F(ChatScreenLayoutTest, AMassMessageHasAReplyBarInsteadOfTheInput)
{
    storeUser("bob", "Bob");
    storeText("mass", "bob", 1);
    auto mass = conversation("bob", "Bob", "1");
    // Names the stored message that this conversation shows. It is set before opening, and both
    // the single row and the receivers' list depend on it.
    mass->setMessageID("mass");
    open(mass);
    EXPECT_EQ(chat->mChatToolView(), nullptr);
    ASSERT_NE(chat->replyButton(), nullptr);
    EXPECT_EQ(chat->replyButton()->titleForState(oskit::ui::UIControlStateNormal), "Click to reply");
    ASSERT_EQ(chat->allMessagesFrame().size(), 1u);

    auto* receivers = dynamic_cast<MassMessageUserListBoard_iPhone*>(tapRight());
    ASSERT_NE(receivers, nullptr);
    EXPECT_EQ(receivers->normalMessage()->id(), "mass");
    // The receivers' list covers the chat; it has to go before the reply button can be tapped.
    stack->popBoardAnimated(false);
    advance(1000);

    ASSERT_TRUE(UITestDriver::tap(*chat->replyButton()));
    advance(1000);
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->name(), "Bob");
}

TEST_F(ChatScreenLayoutTest, ModalChatsCancelAndTheDraftComesBackOnAppearing)
{
    // The draft is stored before the board exists, since it is restored when the chat appears.
    ChatDraftStore::setDraft(ChatDraftStore::keyFor("bob"), "see you /:wx");
    chat = oskit::board::Board::board<ChatDetailBoard_iPhone>();
    chat->setConversation(conversation("bob", "Bob", "0"));
    // The board is built by hand here because the modal mode has to be set before the chat is
    // shown, and open() leaves no room for that.
    chat->setPresentModel(true);
    stack = oskit::board::BoardStack::stackWithFirstBoard(chat);
    window->setRootViewController(stack);
    advance(0);
    ASSERT_NE(chat->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(chat->navigationItem()->leftBarButtonItem()->title(), "Cancel");
    const auto& input = chat->mChatToolView()->toolBar()->inputTextView();
    EXPECT_EQ(input->text(), "see you /:wx");
    EXPECT_EQ(input->placeholder(), std::optional<std::string>(""));
    // The key carries more than the conversation: the signed-in user's id, u1, is part of it, so
    // two users do not share a draft.
    EXPECT_EQ(ChatDraftStore::keyFor("bob"), "bob_u1_S1");
}

TEST_F(ChatScreenLayoutTest, HistorySearchResultsOpenTheChatAtTheMessage)
{
    storeUser("bob", "Bob");
    std::string date;
    // Fifteen messages a minute apart, m0 to m14. The date of m3 is kept as the place where the
    // search result should open the chat.
    for (int i = 0; i < 15; ++i) {
        auto msg = storeText("m" + std::to_string(i), "bob", i);
        if (i == 3) date = msg->date().value_or("");
    }
    auto results = std::make_shared<SearchChatHistoryController>();
    // The count is given by hand and only feeds the heading; it is tied neither to the 15 stored
    // messages nor to the two entries.
    results->setCount(5);
    results->setSearchString("text");
    auto user = XJDataHelper::getUserByID("bob");
    // The first entry holds a user, from which a chat can be opened; the second holds a bare
    // string, which stands for no conversation.
    results->setResultArray({std::make_shared<SearchResultDataModel>(SearchResultDataModel{user, "Bob", date}),
                             std::make_shared<SearchResultDataModel>(SearchResultDataModel{std::string("?"), "x", date})});
    auto navigation = oskit::board::BoardStack::stackWithFirstBoard(oskit::board::Board::board());
    window->setRootViewController(navigation);
    navigation->pushViewController_animated(results, false);
    advance(0);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("5 messages related to \"text\""), nullptr);
    EXPECT_EQ(results->tableView()->numberOfRowsInSection(0), 2);

    // The entry that opens nothing is chosen first, while the results are still on top; after the
    // other one the chat would cover them.
    results->tableView_didSelectRowAtIndexPath(*results->tableView(), {0, 1});
    advance(1000);
    EXPECT_EQ(navigation->topViewController(), results.get()) << "an entry of no conversation opens nothing";
    results->tableView_didSelectRowAtIndexPath(*results->tableView(), {0, 0});
    advance(1000);
    auto* opened = dynamic_cast<ChatDetailBoard_iPhone*>(navigation->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->conversation()->type(), "0");
    ASSERT_FALSE(opened->allMessagesFrame().empty());
    EXPECT_EQ(opened->allMessagesFrame().front()->message()->msg()->id(), "m3");
    // The message at the date itself is included: m3 to m14 are 12 rows, and the three older ones
    // stay out.
    EXPECT_EQ(opened->allMessagesFrame().size(), 12u);
}

}  // namespace
