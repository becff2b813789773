// A sealed message against the loopback company: it opens only for the login password as the
// keychain keeps it (not for a copy held elsewhere, nor for a near miss), and its read notice
// reaches the server unless the app is in the background.
#include <gtest/gtest.h>

#include "ZULPro/view/message/chat/cells/ConfirmChatCell_iPhone.h"
#include "ZULPro/view/message/chat/tests/CompanyChatFixture.h"
#include "oskit/security/Keychain.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITestDriver.h"

namespace {

using oskit::ui::UITestDriver;

// Signs in as alice with one password in the keychain and a different one in memory, then answers
// the password alert of sealed messages and watches both the row and the server. A row counts as
// sealed as long as its show type is the unconfirmed one, and opening it changes that type, the
// stored message and the cell. Read notices are followed through the ids the loopback server has
// marked as read.
class ChatScreenSealedMessageTest : public CompanyChatFixture {
protected:
    void SetUp() override
    {
        CompanyChatFixture::SetUp();
        auto model = LoginModel::sharedInstance();
        model->setUserName("alice");
        ASSERT_TRUE(oskit::Keychain::setPassword_forService_account("demo", LoginModel::passwordKeychainService(), "alice"));
        // A copy held in memory that no longer matches the keychain counts for nothing.
        model->setPassword("old password");
    }

    void TearDown() override
    {
        // The keychain entry and the shared login model outlive a single test, so both are reset
        // here before the base fixture takes down the rest.
        oskit::Keychain::deletePasswordForService_account(LoginModel::passwordKeychainService(), "alice");
        LoginModel::sharedInstance()->setPassword(std::nullopt);
        CompanyChatFixture::TearDown();
    }

    // The flag has to be part of the stored message when the chat loads it. The helper therefore
    // stores a plain text, deletes it, sets the flag on the returned object and inserts that
    // object again under the same id.
    void storeSealed(const std::string& id, int minute)
    {
        auto sealed = storeText(id, kBob, minute, false, XJMessage::MSG_STATUS_RECEIVED());
        XJDataHelper::deleteNormalMsgsByIdList({id});
        sealed->setFlag(Message::SIGN_MESSAGE_FLAG);
        XJDataHelper::insertNormalMsg(*sealed);
    }

    // Relies on rowIDs having the same order and length as the chat's rows. The id must be shown:
    // an unknown one gives an index one past the last row. The result refers into the chat's own
    // list, so use it at once.
    const std::shared_ptr<ChatCellFrame>& rowOf(const std::string& id) const
    {
        const auto ids = rowIDs();
        return chat->allMessagesFrame()[std::size_t(std::find(ids.begin(), ids.end(), id) - ids.begin())];
    }

    // Taps the sealed row's prompt and answers the password alert with the text.
    void enter(const std::string& id, const std::string& password)
    {
        const auto ids = rowIDs();
        const long row = std::find(ids.begin(), ids.end(), id) - ids.begin();
        // A table keeps cells only for rows in view, so the row is scrolled in and laid out before
        // its cell is requested.
        chat->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, oskit::ui::UITableViewScrollPosition::middle,
                                                                          false);
        chat->tableView()->layoutIfNeeded();
        // The cast also checks the kind of cell: it gives null when the row already shows its
        // content or has no cell.
        auto* prompt = dynamic_cast<ConfirmChatCell_iPhone*>(chat->tableView()->cellForRowAtIndexPath({0, row}).get());
        ASSERT_NE(prompt, nullptr) << id;
        prompt->onClick();
        advance(500);
        auto* alert = dynamic_cast<oskit::ui::UIAlertController*>(stack->presentedViewController().get());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Confirm password");
        ASSERT_EQ(alert->textFields().size(), 1u);
        EXPECT_TRUE(alert->textFields().front()->isSecureTextEntry());
        EXPECT_EQ(alert->textFields().front()->placeholder(), "Enter password");
        alert->textFields().front()->setText(password);
        // Runs the action titled "OK" as a press would. The clock step after it lets the alert
        // close and the answer take effect.
        for (const auto& action : alert->actions()) {
            if (action->title() == "OK") alert->performAction(action);
        }
        advance(500);
    }

    bool isSealed(const std::string& id) const { return rowOf(id)->message()->showType() == Message::SHOW_UNCONFIRMED_SIGN; }
};

TEST_F(ChatScreenSealedMessageTest, OnlyTheKeychainsPasswordOpensItAndTheServerHearsOfItInTheForegroundOnly)
{
    storeText("plain", kBob, 1, false, XJMessage::MSG_STATUS_RECEIVED());
    storeSealed("sealed", 2);
    storeSealed("sealed-later", 3);
    open(conversation(kBob, "Bob Baker", "0"), {}, true);
    // The plain message is the control: once the server has it marked as read, notices are known
    // to get through, which gives the later absence of one its meaning.
    ASSERT_TRUE(runUntil([&] { return markedRead().count("plain") > 0; }));

    // The outdated copy from memory, a different case, a trailing blank and no input at all. The
    // comparison must be exact, without trimming or folding case.
    for (const char* wrong : {"old password", "Demo", "demo ", ""}) {
        enter("sealed", wrong);
        EXPECT_NE(UITestDriver::findViewWithText("Password error"), nullptr) << wrong;
        EXPECT_TRUE(isSealed("sealed")) << wrong;
    }
    chat->tableView()->layoutIfNeeded();
    const auto ids = rowIDs();
    // No rows are added or removed later, so this index is still right for the check after the
    // message opens.
    const long row = std::find(ids.begin(), ids.end(), "sealed") - ids.begin();
    EXPECT_NE(dynamic_cast<ConfirmChatCell_iPhone*>(chat->tableView()->cellForRowAtIndexPath({0, row}).get()), nullptr);

    enter("sealed", "demo");
    EXPECT_FALSE(isSealed("sealed"));
    // Read back from the store and not from the row, so the confirmation would still be there if
    // the chat were opened again.
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(std::string("sealed"))->extData(), "1") << "the confirmation is kept";
    ASSERT_TRUE(runUntil([&] { return markedRead().count("sealed") > 0; }));
    advance(500);
    chat->tableView()->layoutIfNeeded();
    EXPECT_EQ(dynamic_cast<ConfirmChatCell_iPhone*>(chat->tableView()->cellForRowAtIndexPath({0, row}).get()), nullptr)
        << "the row shows its content now";

    // Must come before the password is entered, since opening the message is what would send the
    // notice.
    chat->appEnterBackground();
    enter("sealed-later", "demo");
    EXPECT_FALSE(isSealed("sealed-later"));
    // An absence cannot be waited for as a condition, so the clock gets 50 steps of 20 in which a
    // notice could still go out.
    for (int i = 0; i < 50; ++i) advance(20);
    EXPECT_EQ(markedRead().count("sealed-later"), 0u) << "no read notice from the background";
}

}  // namespace
