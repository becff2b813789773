// The SMS verification screen: the mobile number check, the countdown on the virtual clock, and
// the code request and login against a loopback messaging server.

#include "ZULPro/view/login/SMSCodeVerifyBoard_iPhone.h"

#include "IMSDK/network/XJEncryptUtil.h"
#include "IMSDK/utilites/XJStringUtil.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/login/tests/LoginScreensFixture.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;
using testkit::MessagingFrame;

namespace {

// Each test drives the board through taps and typed text, then waits on posted notifications.
// Network answers arrive in real time through pumpUntil, while countdowns and delays move only as
// far as a test advances the virtual clock.
class SMSCodeVerifyBoardTest : public LoginScreensTest {
protected:
    // Builds a fresh board on every call, so one test can show several numbers in turn. The plain
    // board pushed beneath it makes the stack two deep, which a later size check relies on.
    void show(const std::string& mobile)
    {
        board = std::make_shared<SMSCodeVerifyBoard_iPhone>();
        board->setMobile(mobile);
        stack = present(oskit::board::Board::board<oskit::board::Board>());
        stack->pushViewController_animated(board, false);
        settle();
        board->tableView()->layoutIfNeeded();
    }

    // Asks for a code and waits for the messaging layer's answer to arrive and be handled.
    void requestCode()
    {
        // The recorder counts over the whole test, so the wait is for one more than before the
        // tap. A second request in the same test starts at 1 and waits for 2.
        const auto before = posted.count(XJActions::ACTION_GET_SMSCODE_DONE());
        ASSERT_TRUE(UITestDriver::tap(*board->codeBtn()));
        ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_GET_SMSCODE_DONE()) > before; }));
        advance(20);
    }

    std::string tip() { return tipText(*board->view()); }
    std::string buttonTitle() const { return board->codeBtn()->currentTitle(); }

    // The code requests go to the server the last login reached.
    void reachServerWithARefusedLogin()
    {
        // The refusal must be scripted before the login goes out. NO_ERR only says that the login
        // was started; the refusal itself arrives later as ACTION_LOGIN_FAILED. Tests that call
        // this therefore begin with one failed login already counted and one CMD_LGN frame already
        // received.
        saveServer();
        MessagingFrame refusal;
        refusal.cmdStatus = 1;
        refusal.params = {"29"};
        server.replyTo(XJCmdCode::CMD_LGN(), refusal);
        server.start();
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                      "corp", server.host(), server.port(), "ann", "secret", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_FAILED()) == 1; }));
        advance(200);
    }

    std::shared_ptr<SMSCodeVerifyBoard_iPhone> board;
    std::shared_ptr<oskit::board::BoardStack> stack;
};

TEST_F(SMSCodeVerifyBoardTest, OnlyMobileTextsOfMoreThanSixCharactersWithoutLettersAreSent)
{
    LoginModel::sharedInstance()->setDomain("corp");
    struct Case {
        const char* mobile;
        bool sent;
    };
    // Seven characters are the shortest text sent and six are refused. The plus sign and the
    // spaces pass because they are not letters, while the ideograph counts as one just as the "x"
    // does.
    const Case cases[] = {{"1380013800", true}, {"+86 138 0013", true}, {"1234567", true},   {"123456", false},
                          {"1380013x00", false}, {"13800一3800", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mobile);
        show(c.mobile);
        EXPECT_FALSE(board->mobileField()->isUserInteractionEnabled());
        // A recorder made for each case starts at zero, so the notifications of earlier cases
        // don't count. It has to exist before the tap.
        oskit::NotificationRecorder attempts(XJActions::ACTION_GET_SMSCODE_DONE());
        ASSERT_TRUE(UITestDriver::tap(*board->codeBtn()));
        EXPECT_EQ(tip(), c.sent ? "" : "Does not meet the format requirements");
        // Sent ones fail for want of a server ("-2") once the request ran; refused ones never run.
        if (c.sent) {
            // Each poll also moves the virtual clock on by a second, so that work waiting on a
            // timer can come due.
            ASSERT_TRUE(pumpUntil([&] {
                clock.clock().advanceMillis(1000);
                return attempts.count(XJActions::ACTION_GET_SMSCODE_DONE()) == 1;
            }));
        }
        else EXPECT_EQ(attempts.count(XJActions::ACTION_GET_SMSCODE_DONE()), 0u);
    }
}

TEST_F(SMSCodeVerifyBoardTest, ASentCodeRunsTheSixtySecondCountdownOnTheButton)
{
    reachServerWithARefusedLogin();
    // cmdStatus keeps its default here, unlike the refusal's 1, so the board takes this answer as
    // a sent code.
    MessagingFrame sent;
    sent.params = {"corp", "13800138000", ""};
    server.replyTo(XJCmdCode::CMD_LGSC(), sent);
    show("13800138000");
    EXPECT_EQ(buttonTitle(), "Get SMS code");
    requestCode();
    const auto request = server.receivedWithCode(XJCmdCode::CMD_LGSC());
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].params, (std::vector<std::string>{"corp", "13800138000"}));

    EXPECT_FALSE(board->codeBtn()->isEnabled());
    // The countdown starts at 60 and loses one each second: one second gives 59, 58 more give 1,
    // and the sixtieth brings back the title, the colour and the enabled state.
    advance(1000);
    EXPECT_EQ(buttonTitle(), "Resend(59)");
    EXPECT_EQ(board->codeBtn()->backgroundColor()->rgbHex(), UIColor::lightGrayColor().rgbHex());
    EXPECT_FALSE(UITestDriver::tap(*board->codeBtn()) && server.receivedWithCode(XJCmdCode::CMD_LGSC()).size() > 1);
    screenPicture("sms_code_countdown.png");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("sms_code_countdown"));
    advance(58000);
    EXPECT_EQ(buttonTitle(), "Resend(1)");
    EXPECT_FALSE(board->codeBtn()->isEnabled());
    advance(1000);
    EXPECT_EQ(buttonTitle(), "Get SMS code");
    EXPECT_TRUE(board->codeBtn()->isEnabled());
    EXPECT_EQ(board->codeBtn()->backgroundColor()->rgbHex(), 0x1B6ACDu);
    // The interval has to be back at 60, since the next request counts down from it. The five idle
    // seconds that follow show that the timer has stopped and no longer touches the title.
    EXPECT_EQ(board->timerInterval(), 60);
    advance(5000);
    EXPECT_EQ(buttonTitle(), "Get SMS code");

    // A new request starts again from 60.
    requestCode();
    advance(1000);
    EXPECT_EQ(buttonTitle(), "Resend(59)");
}

// The messaging layer once reported a request the server never answered as a sent code, and the
// countdown ran for an SMS that never came.
TEST_F(SMSCodeVerifyBoardTest, AnUnansweredOrUnreachableRequestShowsAFailureAndNoCountdown)
{
    reachServerWithARefusedLogin();
    server.silentOn(XJCmdCode::CMD_LGSC());
    show("13800138000");
    ASSERT_TRUE(UITestDriver::tap(*board->codeBtn()));
    // The request must reach the server before the clock moves; otherwise the time limit could run
    // out on a request that was never delivered.
    ASSERT_TRUE(pumpUntil([&] { return server.receivedWithCode(XJCmdCode::CMD_LGSC()).size() == 1; }));
    // The server stays silent, so only a time limit can end the request. The clock goes forward in
    // one-second steps until the failure is posted.
    ASSERT_TRUE(pumpUntil([&] {
        clock.clock().advanceMillis(1000);
        return posted.count(XJActions::ACTION_GET_SMSCODE_DONE()) == 1;
    }));
    advance(20);
    EXPECT_EQ(tip(), "Sever access failure. Check your network or try again later");
    EXPECT_EQ(buttonTitle(), "Get SMS code");
    EXPECT_TRUE(board->codeBtn()->isEnabled());
    // A countdown started by mistake would show "Resend(59)" after this second.
    advance(1000);
    EXPECT_EQ(buttonTitle(), "Get SMS code");
}

TEST_F(SMSCodeVerifyBoardTest, OkSignsInAgainWithTheEncipheredMobileAndCode)
{
    reachServerWithARefusedLogin();
    LoginModel::sharedInstance()->setUserName("ann");
    LoginModel::sharedInstance()->setPassword("secret");
    show("13800138000");

    // With the code field still empty, OK only shows a prompt. The later count of two logins
    // confirms that this tap sent none.
    ASSERT_TRUE(UITestDriver::tapText("OK"));
    EXPECT_EQ(tip(), "Please enter sms verification code");
    EXPECT_EQ(oskit::ui::UITipsView::currentInView(*board->view())->kind(), UITipsKind::success);

    ASSERT_TRUE(UITestDriver::tap(*board->codeField()));
    ASSERT_TRUE(UITestDriver::typeText("4711"));
    ASSERT_TRUE(UITestDriver::tapText("OK"));
    EXPECT_EQ(tip(), "Logging in");
    // The first failure and the first login frame belong to the helper's refused login, so this
    // one is the second failure and its frame is logins[1].
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_FAILED()) == 2; }));
    const auto logins = server.receivedWithCode(XJCmdCode::CMD_LGN());
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].params.at(0), "ann");
    ASSERT_EQ(logins[1].props.count("smscode"), 1u);
    // The property is wrapped twice: DeCodeString takes off the outer encoding and leaves the
    // encryptPwd text of mobile number, underscore and code. Comparing that with a fresh
    // encryptPwd result works only while equal input gives equal output.
    const auto smsCode = XJStringUtil::DeCodeString(logins[1].props.at("smscode"));
    EXPECT_EQ(smsCode, XJEncryptUtil::encryptPwd("13800138000_4711"));
    EXPECT_EQ(XJEncryptUtil::decryptPwd(smsCode), "13800138000_4711");

    // Refused again with 29: the text of the code, and no second SMS screen.
    advance(200);
    EXPECT_EQ(tip(), ZODUtility::getErrorMsgByCode(29));
    // The two are the plain board from show and this screen; another SMS screen would make three.
    EXPECT_EQ(stack->viewControllers().size(), 2u);
}

TEST_F(SMSCodeVerifyBoardTest, AnAcceptedLoginDismissesTheLoginStack)
{
    reachServerWithARefusedLogin();
    MessagingFrame acceptance;
    acceptance.params = {"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"};
    // This replaces the refusal scripted for the same command, so it must come after the helper's
    // login has been refused.
    server.replyTo(XJCmdCode::CMD_LGN(), acceptance);
    LoginModel::sharedInstance()->setUserName("ann");
    LoginModel::sharedInstance()->setPassword("secret");
    show("13800138000");
    ASSERT_TRUE(UITestDriver::tap(*board->codeField()));
    ASSERT_TRUE(UITestDriver::typeText("4711"));
    ASSERT_TRUE(UITestDriver::tapText("OK"));
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) == 1; }));
    // The stack is dismissed 500 ms after the login succeeds: at 499 ms it is still presented, and
    // one more millisecond starts the dismissal, which settle lets finish.
    advance(499);
    EXPECT_EQ(rootController->presentedViewController(), stack);
    advance(1);
    settle();
    EXPECT_EQ(rootController->presentedViewController(), nullptr);
}

}  // namespace
