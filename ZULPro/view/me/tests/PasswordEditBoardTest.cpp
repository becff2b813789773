/*
 * Drives the change-password screen for alice, signed in to a loopback server, from the typed
 * entries to what the server, the keychain and the session hold afterwards. SetUp pushes the
 * screen above a plain board, so a closed screen shows as one board left on the stack. The tests
 * fill the fields through enter, use sendAndAwaitAnswer where the server must reply, and read the
 * result from the tip. pumpUntil waits for socket traffic to produce a notification, while advance
 * moves the timers that show tips and close the screen.
 */
#include <gtest/gtest.h>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/me/PasswordEditBoard_iPhone.h"
#include "ZULPro/view/me/tests/SignedInFixture.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/security/Keychain.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

class PasswordChange : public SignedInFixture {
protected:
    void SetUp() override
    {
        SignedInFixture::SetUp();
        show(oskit::board::Board::board<oskit::board::Board>());
        board = push(oskit::board::Board::board<PasswordEditBoard_iPhone>());
    }

    void enter(const std::string& current, const std::string& chosen, const std::string& confirmation)
    {
        board->oldPswField()->setText(current);
        board->passWordField()->setText(chosen);
        board->conPassWordField()->setText(confirmation);
    }

    // Taps "OK" and waits for the server's answer and its 20 ms.
    void sendAndAwaitAnswer()
    {
        // Taken before the tap because the recorder keeps earlier posts: with 1 recorded, the wait
        // ends at 2. An answer that comes quickly is still noticed.
        const std::size_t before = posted.count(XJActions::ACTION_SET_USERPASSWORD_DONE());
        ASSERT_TRUE(tapText("OK"));
        ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_SET_USERPASSWORD_DONE()) > before; }));
        advance(20);
    }

    std::string tipText()
    {
        // No tip on the screen reads as empty text, so a missing tip fails a comparison instead of
        // crashing.
        auto tip = UITipsView::currentInView(*board->view());
        return tip ? tip->displayedText() : "";
    }

    static std::optional<std::string> keychainPassword()
    {
        // Reads the keychain directly, so the saved copy is checked apart from the one LoginModel
        // holds in memory.
        return oskit::Keychain::passwordForService_account(LoginModel::passwordKeychainService(), "alice");
    }

    std::shared_ptr<PasswordEditBoard_iPhone> board;
};

TEST_F(PasswordChange, EntriesAreCheckedBeforeAnythingIsSent)
{
    EXPECT_EQ(board->title(), "Change Password");
    EXPECT_EQ(board->oldPswField()->frame().origin.x, 160);
    EXPECT_TRUE(board->passWordField()->isSecureTextEntry());
    EXPECT_EQ(board->conPassWordField()->maxLength(), 20u);
    // SetUp's traffic is already recorded, so the test compares this count with a later one
    // instead of expecting zero.
    const std::size_t sent = company.messaging().transport().receivedWithCode(XJCmdCode::CMD_PWD()).size();
    // Each row gets one field further than the one before; the last has all three filled and fails
    // on the comparison of abc123 with abc124.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"", "", "", "All passwords required"},
        {"demo", "", "", "All passwords required"},
        {"demo", "abc123", "", "All passwords required"},
        {"demo", "abc123", "abc124", "Confirm password and new password should be the same"},
    };
    for (const auto& [current, chosen, confirmation, tip] : cases) {
        enter(current, chosen, confirmation);
        ASSERT_TRUE(tapText("OK"));
        EXPECT_EQ(tipText(), tip) << current << "/" << chosen << "/" << confirmation;
        // Gives the tip time to go, so the next pass reads its own tip.
        advance(3000);
    }
    EXPECT_EQ(company.messaging().transport().receivedWithCode(XJCmdCode::CMD_PWD()).size(), sent);

    const auto screen = drawScreen("change_password");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("change_password"));
    ASSERT_TRUE(screen);
    // The fields lie inside their rows, to the right of the titles: a row's title is not covered.
    const CGRect field = board->oldPswField()->convertRect_toView(board->oldPswField()->bounds(), nullptr);
    // With nullptr as the target both frames come out in window coordinates, which makes their
    // edges comparable.
    const CGRect row = board->oldPswField()->superview()->convertRect_toView(board->oldPswField()->superview()->bounds(), nullptr);
    EXPECT_GE(field.origin.y, row.origin.y);
    EXPECT_LE(field.maxY(), row.maxY());
}

TEST_F(PasswordChange, AWrongCurrentPasswordIsRefusedAndNothingSavedChanges)
{
    enter("wrong", "s3cret-2", "s3cret-2");
    sendAndAwaitAnswer();
    EXPECT_EQ(tipText(), "Incorrect current password");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("change_password_refused"));
    advance(3000);
    EXPECT_EQ(stack->topBoard(), board.get());
    EXPECT_EQ(board->oldPswField()->text(), "wrong");
    // The password lives in three places: the login model, the keychain and the messaging session.
    // A refusal must leave them agreeing on the old one.
    EXPECT_EQ(LoginModel::sharedInstance()->password(), "demo");
    EXPECT_EQ(keychainPassword(), "demo");
    EXPECT_EQ(XJIM::getInstance().loginInfo()->password(), "demo");
}

TEST_F(PasswordChange, AfterAChangeTheSavedAndSessionPasswordsFollowAndSignInAgain)
{
    enter("demo", "s3cret-2", "s3cret-2");
    sendAndAwaitAnswer();
    EXPECT_EQ(tipText(), "Modify successfully");
    EXPECT_EQ(LoginModel::sharedInstance()->password(), "s3cret-2");
    EXPECT_EQ(keychainPassword(), "s3cret-2");
    EXPECT_EQ(XJIM::getInstance().loginInfo()->password(), "s3cret-2");
    // Never among the settings in the clear.
    EXPECT_FALSE(oskit::UserDefaults::standard()->stringForKey("zulpassword").has_value());
    // At 999 ms after the tip the screen is still open; the next 1001 ms make 2000, enough for the
    // close and its animation.
    advance(999);
    EXPECT_EQ(stack->topBoard(), board.get());
    advance(1001);
    EXPECT_EQ(stack->boards().size(), 1u);

    // The server cuts the session: the reconnection 15 s later signs in with the new password,
    // which the server now holds (the old one it refuses).
    const std::size_t loggedIn = posted.count(XJActions::ACTION_LOGIN_OK());
    company.messaging().transport().closeConnections();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_CONNECT_FAILED()) > 0; }));
    advance(15000);
    ASSERT_TRUE(pumpUntil([&] {
        // A refused sign-in ends the wait too, so the expectations below report it without waiting
        // for the timeout.
        return posted.count(XJActions::ACTION_LOGIN_OK()) > loggedIn || posted.count(XJActions::ACTION_LOGIN_FAILED()) > 0;
    }));
    EXPECT_EQ(posted.count(XJActions::ACTION_LOGIN_FAILED()), 0u);
    EXPECT_EQ(posted.count(XJActions::ACTION_LOGIN_OK()), loggedIn + 1);
}

}  // namespace
