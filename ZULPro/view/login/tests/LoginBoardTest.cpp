// The login board: its layout and picture, the checks before a login, and what it does with the
// messaging layer's answers from a loopback server.

#include "ZULPro/view/login/LoginBoard_iPhone.h"

#include "ZULPro/view/login/NetworkSettingBoard_iPhone.h"
#include "ZULPro/view/login/SMSCodeVerifyBoard_iPhone.h"
#include "ZULPro/view/login/tests/LoginScreensFixture.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UITestDriver.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/security/Keychain.h"

using namespace oskit::ui;
using testkit::MessagingFrame;

namespace {

// The round picture of the header, 72 points wide.
UIImageView* headerPicture()
{
    // Found by its width, as the picture has no accessor here. The class name was matched already,
    // which makes the static cast below valid; null means that no such picture is shown.
    for (auto* view : UITestDriver::findViewsOfClass("UIImageView")) {
        if (view->frame().size.width == 72) return static_cast<UIImageView*>(view);
    }
    return nullptr;
}

// A server's refusal of a login: status 1 with the error code as the first parameter. The mobile
// property is added just when one is given, as the refusal with code 29 does.
MessagingFrame refusal(const std::string& code, const std::optional<std::string>& mobile = std::nullopt)
{
    MessagingFrame reply;
    reply.cmdStatus = 1;
    reply.params = {code};
    if (mobile) reply.props = {{"mobile", *mobile}};
    return reply;
}

// Leaves the status at its default, which is what sets it apart from a refusal. The parameters are
// read by position, so their order matters.
MessagingFrame acceptance()
{
    MessagingFrame reply;
    reply.params = {"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"};
    return reply;
}

// Puts the login board on screen and works it through taps and typing. The tests share its board
// and stack, which are empty until show is called, so whatever the board reads at its start has to
// be saved before that.
class LoginBoardTest : public LoginScreensTest {
protected:
    void show()
    {
        board = oskit::board::Board::board<LoginBoard_iPhone>();
        stack = present(board);
    }

    // Taps the field first, because typed text goes to the first responder. A failed ASSERT leaves
    // just this helper, not the test that called it.
    void type(UITextField& field, const std::string& text)
    {
        ASSERT_TRUE(UITestDriver::tap(field));
        ASSERT_TRUE(field.isFirstResponder());
        ASSERT_TRUE(UITestDriver::typeText(text));
    }

    void tapLogin() { ASSERT_TRUE(UITestDriver::tapText("Login")); }

    // Null when nothing is presented or when the presented controller is not an alert, so it also
    // serves to check that no alert is up.
    std::shared_ptr<UIAlertController> shownAlert() const
    {
        return std::dynamic_pointer_cast<UIAlertController>(stack->presentedViewController());
    }

    std::shared_ptr<LoginBoard_iPhone> board;
    std::shared_ptr<oskit::board::BoardStack> stack;
};

TEST_F(LoginBoardTest, TheFormIsLaidOutAndDrawnAsGiven)
{
    // Set before show, so that the new board finds the name when it fills its field.
    LoginModel::sharedInstance()->setUserName("ann");
    show();
    const auto table = board->tableView();
    // 20 + 647 = 667, so the form reaches the bottom of the screen.
    EXPECT_EQ(table->frame(), CGRectMake(0, 20, 375, 647));
    EXPECT_FALSE(table->isScrollEnabled());
    EXPECT_EQ(table->estimatedRowHeight(), 0);
    EXPECT_EQ(board->userNameField()->text(), "ann");
    // Each word before a field ends before its field begins, whole.
    for (const auto& field : {board->userNameField(), board->passWordField()}) {
        // The label is the first subview of the view that holds the field. If something else came
        // first, the cast would give null and the next line would stop the test.
        auto* label = dynamic_cast<UILabel*>(field->superview()->subviews().front().get());
        ASSERT_NE(label, nullptr);
        SCOPED_TRACE(label->text());
        EXPECT_EQ(label->frame().origin.x, 10);
        EXPECT_LT(label->frame().maxX(), field->frame().origin.x);
        EXPECT_FALSE(label->isTextTruncated());
        EXPECT_EQ(field->frame().maxX(), 375);
    }
    EXPECT_EQ(board->userNameField()->frame().origin.y, 7);
    EXPECT_EQ(board->userNameField()->frame().size.height, 30);
    EXPECT_TRUE(board->passWordField()->isSecureTextEntry());
    EXPECT_EQ(board->passWordField()->maxLength(), 20u);
    EXPECT_TRUE(stack->isNavigationBarHidden());

    auto* link = buttonWithTitle("Network Settings");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->frame().maxX(), 375 - 16);
    EXPECT_EQ(link->frame().origin.y, 667 - 40);
    EXPECT_GT(link->frame().size.width, 40);
    EXPECT_LT(link->frame().size.width, 200);

    auto* login = buttonWithTitle("Login");
    ASSERT_NE(login, nullptr);
    const CGRect button = login->convertRect_toView(login->bounds(), nullptr);
    // The top is the form's 20, the header's 144, two rows of 44 and a gap of 24, together 276.
    // The width is 375 less 16 on either side. The frame is converted first because the button's
    // own frame is relative to its parent.
    EXPECT_EQ(button, CGRectMake(16, 20 + 144 + 88 + 24, 343, 37));
    EXPECT_EQ(login->backgroundColor()->colorSpace(), UIColorSpace::displayP3);
    EXPECT_EQ(login->layer().cornerRadius, 5);

    auto* avatar = headerPicture();
    ASSERT_NE(avatar, nullptr);
    // Centred in the header both ways: (375 - 72) / 2 = 151.5 across, and 20 + (144 - 72) / 2 = 56
    // down.
    EXPECT_EQ(avatar->convertRect_toView(avatar->bounds(), nullptr), CGRectMake(151.5, 56, 72, 72));

    const auto picture = screenPicture("login_board.png");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("login_board"));
    EXPECT_EQ(rgbAt(*picture, 20, 5), 0xF2F2F2u);       // above the form
    EXPECT_EQ(rgbAt(*picture, 20, 100), 0xF4F5F8u);     // the header beside the picture
    // The button runs from 16 to 359 across, so 20 and 355 lie 4 points inside its edges. With the
    // 3 points from its top and bottom they are also clear of the corners' radius of 5; 8 lies in
    // the margin beside it.
    EXPECT_EQ(rgbAt(*picture, 20, button.origin.y + 3), 0x1B6ACDu);  // the button, not cut
    EXPECT_EQ(rgbAt(*picture, 355, button.maxY() - 3), 0x1B6ACDu);
    EXPECT_EQ(rgbAt(*picture, 8, button.origin.y + 3), 0xF2F2F2u);
}

TEST_F(LoginBoardTest, NotchedScreensStartTheFormFortyPointsDown)
{
    for (const CGSize size : {CGSizeMake(375, 812), CGSizeMake(896, 414), CGSizeMake(414, 736)}) {
        SCOPED_TRACE(size.width);
        // The size is set before the board is made, since its form is laid out from the screen.
        UIScreen::mainScreen().setSize(size, 2);
        auto login = oskit::board::Board::board<LoginBoard_iPhone>();
        // Asking for the view makes the board build it, without presenting it.
        login->view();
        // The 736-point screen is the plain one of the three. The expected heights are 812 - 40 =
        // 772, 414 - 40 = 374 and 736 - 20 = 716; the second size lies on its side, so the tall
        // side cannot be taken for granted.
        const bool notched = size.height != 736;
        EXPECT_EQ(login->tableView()->frame().origin.y, notched ? 40 : 20);
        EXPECT_EQ(login->tableView()->frame().size.height, size.height - (notched ? 40 : 20));
    }
}

TEST_F(LoginBoardTest, TheSavedUsersCachedPictureOrElseTheDefaultOneIsShown)
{
    const auto fallbackPath = home.path / "default_user.png";
    ASSERT_TRUE(UIViewRenderer::writePNG(*UIImage::imageWithColor(UIColor::redColor(), CGSizeMake(4, 4)),
                                         fallbackPath.string()));
    // Answers for the default picture alone, so any other name counts as missing.
    UIImage::setResourceLocator([fallbackPath](const std::string& name) -> std::optional<std::string> {
        if (name == "default_user") return fallbackPath.string();
        return std::nullopt;
    });
    const std::string downloads = ArchiveManager::sharedManager()->absoluteFilePath();
    ASSERT_TRUE(oskit::FileManager::createFolder(downloads));
    // The user's own picture is 8 pixels wide and the default one 4, so the width alone tells
    // which is shown.
    const auto own = UIImageJPEGRepresentation(*UIImage::imageWithColor(UIColor::greenColor(), CGSizeMake(8, 8)), 1);
    ASSERT_TRUE(oskit::FileManager::writeAtomically(downloads + "/ann.jpg", std::string(own.begin(), own.end())));

    // Makes a new board for each name, because the board has to read the name afresh. The result
    // is 0 when there is no picture at all.
    const auto avatarWidth = [&](const std::string& userName) {
        LoginModel::sharedInstance()->setUserName(userName);
        auto login = oskit::board::Board::board<LoginBoard_iPhone>();
        window->setRootViewController(login);
        settle();
        auto* avatar = headerPicture();
        return avatar && avatar->image() ? avatar->image()->pixelWidth() : 0;
    };
    EXPECT_EQ(avatarWidth("ann"), 8);
    EXPECT_EQ(avatarWidth("nobody"), 4);
    EXPECT_EQ(avatarWidth("../Downloads/ann"), 4);  // a name never leads out of the folder
}

TEST_F(LoginBoardTest, EmptyFieldsAreRefusedWithAnAlertAndNothingIsSent)
{
    // The server is saved and running, so that the empty fields are all that holds a login back.
    saveServer();
    server.start();
    show();
    tapLogin();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "Enter account");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("login_board_without_account"));
    EXPECT_FALSE(shownAlert()->alertTitle());
    ASSERT_EQ(shownAlert()->actions().size(), 1u);
    // The alert has to go before the next field can be tapped; its single action closes it.
    shownAlert()->performAction(shownAlert()->actions()[0]);
    settle();

    type(*board->userNameField(), "ann");
    tapLogin();
    ASSERT_TRUE(shownAlert());
    // The account is filled in by now, so the check has moved on to the password.
    EXPECT_EQ(shownAlert()->message(), "Enter password");
    shownAlert()->performAction(shownAlert()->actions()[0]);
    settle();
    // A blank is a password as typed: no trimming.
    type(*board->passWordField(), " ");
    tapLogin();
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(tipText(*board->view()), "Logging in");
    // Waits for exactly one login at the server, which also shows that the two refused taps before
    // sent none.
    ASSERT_TRUE(pumpUntil([&] { return server.receivedWithCode(XJCmdCode::CMD_LGN()).size() == 1; }));
}

TEST_F(LoginBoardTest, WithoutASavedServerTheFacadeRefusesAndTheNetworkIsBlamed)
{
    show();
    type(*board->userNameField(), "ann");
    type(*board->passWordField(), "secret");
    tapLogin();
    // The tip is there right after the tap, with no waiting for a server, because the refusal
    // comes from the call itself.
    EXPECT_EQ(tipText(*board->view()), "Please check your network");
    // The typed account and password are in the model although the login was refused.
    EXPECT_EQ(LoginModel::sharedInstance()->userName(), "ann");
    EXPECT_EQ(LoginModel::sharedInstance()->password(), "secret");
}

TEST_F(LoginBoardTest, TheAccountFollowsTheFieldWhenItLosesFocusAndDoneNeverSignsIn)
{
    saveServer();
    server.start();
    show();
    type(*board->userNameField(), "bob");
    // Return gives up the focus, and losing it is what copies the name into the model.
    ASSERT_TRUE(UITestDriver::pressReturn());
    EXPECT_FALSE(board->userNameField()->isFirstResponder());
    EXPECT_EQ(LoginModel::sharedInstance()->userName(), "bob");

    type(*board->passWordField(), "secret");
    ASSERT_TRUE(UITestDriver::pressReturn());
    EXPECT_FALSE(board->passWordField()->isFirstResponder());
    // The password field's focus does not touch the saved account, and nothing was sent.
    EXPECT_EQ(LoginModel::sharedInstance()->password(), std::nullopt);
    settle();
    EXPECT_EQ(tipText(*board->view()), "");
    // No connection was opened at all, so neither press of Return signed in.
    EXPECT_EQ(server.acceptedConnections(), 0);
}

TEST_F(LoginBoardTest, AnAcceptedLoginShowsTheFirstTabAndDismissesTheBoard)
{
    saveServer();
    server.replyTo(XJCmdCode::CMD_LGN(), acceptance());
    server.start();
    show();
    type(*board->userNameField(), "ann");
    type(*board->passWordField(), "secret");
    tapLogin();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) == 1; }));
    // The board acts 500 ms after the acceptance. At 499 nothing may have changed; the one
    // millisecond after that makes the difference.
    advance(499);
    EXPECT_EQ(root->locks, 0);
    EXPECT_EQ(rootController->presentedViewController(), stack);
    advance(1);
    EXPECT_EQ(root->locks, 1);
    settle();
    EXPECT_EQ(rootController->presentedViewController(), nullptr);
    EXPECT_EQ(tipText(*board->view()), "");
    const auto sent = server.receivedWithCode(XJCmdCode::CMD_LGN());
    ASSERT_EQ(sent.size(), 1u);
    // The first two parameters of the login are the account and the domain.
    EXPECT_EQ(sent[0].params.at(0), "ann");
    EXPECT_EQ(sent[0].params.at(1), "corp");
}

TEST_F(LoginBoardTest, Code29OpensTheSmsScreenWithTheNamedMobile)
{
    saveServer();
    // The number travels in the refusal's properties, not in its parameters, and has to reach the
    // pushed screen unchanged.
    server.replyTo(XJCmdCode::CMD_LGN(), refusal("29", "13800138000"));
    server.start();
    show();
    type(*board->userNameField(), "ann");
    type(*board->passWordField(), "secret");
    tapLogin();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_FAILED()) == 1; }));
    // The delay after a refusal is 200 ms: at 199 the login board is still alone on the stack.
    advance(199);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    advance(1);
    settle();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto sms = std::dynamic_pointer_cast<SMSCodeVerifyBoard_iPhone>(stack->viewControllers()[1]);
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->mobile(), "13800138000");
    EXPECT_EQ(sms->mobileField()->text(), "13800138000");
    // The loading tip of the login board is gone, so it does not wait there for a return.
    EXPECT_EQ(tipText(*board->view()), "");
    // The login board hides the bar; the pushed screen shows it again when it appears.
    EXPECT_FALSE(stack->isNavigationBarHidden());
    screenPicture("sms_code_board.png");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("sms_code_board"));
}

TEST_F(LoginBoardTest, OtherRefusalsAndLostConnectionsShowTheirTextsAndTheBoardStays)
{
    saveServer();
    // Without a mobile number and with a code other than 29, so no screen is pushed.
    server.replyTo(XJCmdCode::CMD_LGN(), refusal("3"));
    server.start();
    show();
    type(*board->userNameField(), "ann");
    type(*board->passWordField(), "wrong");
    tapLogin();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_FAILED()) == 1; }));
    // Exactly the delay after a refusal, so the tip has just been replaced.
    advance(200);
    EXPECT_EQ(tipText(*board->view()), ZODUtility::getErrorMsgByCode(3));
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("login_board_refused"));
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // Posted directly rather than by breaking the connection. Its text shows at once, without the
    // delay that a refusal has.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_CONNECT_FAILED());
    EXPECT_EQ(tipText(*board->view()), "Sever access failure. Check your network or try again later");
    EXPECT_EQ(root->locks, 0);
}

TEST_F(LoginBoardTest, TheBoardHearsTheSessionOnlyWhileItIsShown)
{
    show();
    ASSERT_TRUE(UITestDriver::tapText("Network Settings"));
    settle();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<NetworkSettingBoard_iPhone>(stack->viewControllers()[1]));
    // The login board is covered by the settings now, so the failure must leave no tip on it.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_CONNECT_FAILED());
    EXPECT_EQ(tipText(*board->view()), "");

    // Coming back makes the board listen again: the same notification now leaves a tip.
    stack->popBoardAnimated(false);
    settle();
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_CONNECT_FAILED());
    EXPECT_NE(tipText(*board->view()), "");
}

TEST_F(LoginBoardTest, ALoginWhileTheSessionCountsAsLoggedInDoesNothing)
{
    saveServer();
    server.replyTo(XJCmdCode::CMD_LGN(), acceptance());
    server.start();
    // Signs in through the facade, past the board, so that the session already counts as logged in
    // when the board is shown.
    ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                  "corp", server.host(), server.port(), "ann", "secret", ""),
              XJIM::NO_ERR());
    ASSERT_TRUE(pumpUntil([&] { return XJIM::getInstance().isLogined(); }));
    show();
    type(*board->userNameField(), "ann");
    type(*board->passWordField(), "secret");
    tapLogin();
    // Not even the loading tip appears, as the tap ends before a login is tried.
    EXPECT_EQ(tipText(*board->view()), "");
    // The one login received is the direct one from above.
    EXPECT_EQ(server.receivedWithCode(XJCmdCode::CMD_LGN()).size(), 1u);
}

// A link from another app used to save its server and sign in at once, sending the password to
// whatever server it named.
TEST_F(LoginBoardTest, ALoginLinkFillsTheBoardAndChangesNothingUntilTheUserConfirms)
{
    auto defaults = oskit::UserDefaults::standard();
    // A server other than the link's, so that any change of the saved one would show.
    defaults->setString("zulserver_ip", "10.1.1.1");
    LoginModel::sharedInstance()->initData();
    server.replyTo(XJCmdCode::CMD_LGN(), acceptance());
    server.start();
    show();
    // Account, password, domain, host and port; the last two name the running test server, so a
    // login sent early would be noticed there.
    const LoginLink link{"ann", "secret", "corp", server.host(), std::to_string(server.port())};

    board->offerLoginLink(link);
    settle();
    EXPECT_EQ(board->userNameField()->text(), "ann");
    ASSERT_TRUE(shownAlert());
    // The alert names the server, so the user can see where the password would go.
    EXPECT_NE(shownAlert()->message()->find(server.host()), std::string::npos);
    EXPECT_EQ(defaults->stringForKey("zulserver_ip"), "10.1.1.1");
    shownAlert()->performAction(shownAlert()->actions()[0]);  // Cancel
    settle();
    // Cancelling empties both fields, so nothing of the link stays behind for a later tap on
    // Login.
    EXPECT_EQ(board->userNameField()->text(), "");
    EXPECT_EQ(board->passWordField()->text(), "");
    EXPECT_EQ(defaults->stringForKey("zulserver_ip"), "10.1.1.1");
    // Neither the offer nor its cancelling opened a connection.
    EXPECT_EQ(server.acceptedConnections(), 0);

    board->offerLoginLink(link);
    settle();
    ASSERT_TRUE(shownAlert());
    // This empties the field while the alert is still up. The login below has to send "ann" all
    // the same, so it must take its values from the link and not from the fields.
    board->onWillAppear();  // the board shows the saved account again meanwhile
    EXPECT_EQ(board->userNameField()->text(), "");
    ASSERT_EQ(shownAlert()->actions()[1]->title(), "Login");
    shownAlert()->performAction(shownAlert()->actions()[1]);
    // The link's domain, host and port are saved once the user has confirmed, and not before.
    EXPECT_EQ(defaults->stringForKey("zuldomain"), "corp");
    EXPECT_EQ(defaults->stringForKey("zulserver_ip"), server.host());
    EXPECT_EQ(defaults->stringForKey("zulserver_port"), std::to_string(server.port()));
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) == 1; }));
    EXPECT_EQ(server.receivedWithCode(XJCmdCode::CMD_LGN())[0].params.at(0), "ann");
}

// The account a confirmed link signed in with is the one saved: the next start signs in as that
// account, and the account saved before keeps its own password.
TEST_F(LoginBoardTest, TheAccountOfAConfirmedLoginLinkIsSavedForTheNextStart)
{
    saveServer();
    auto model = LoginModel::sharedInstance();
    model->setUserName("bob");
    model->setPassword("bobs own");
    model->saveLoginSettings();  // bob signed in on this phone before
    // Reads the saved settings back, so the board starts from what was stored for bob.
    model->initData();
    server.replyTo(XJCmdCode::CMD_LGN(), acceptance());
    server.start();
    show();
    ASSERT_EQ(board->userNameField()->text(), "bob");

    // The link names another account on the same server, so the account is what has to change.
    board->offerLoginLink({"ann", "secret", "corp", server.host(), std::to_string(server.port())});
    settle();
    ASSERT_TRUE(shownAlert());
    shownAlert()->performAction(shownAlert()->actions()[1]);  // Login
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) == 1; }));
    model->saveLoginSettings();  // what the root board does with a login that succeeded

    // Loads from storage again, so the checks below see what was saved and not what the model
    // still held.
    model->initData();  // the next start
    EXPECT_EQ(model->userName(), "ann");
    EXPECT_EQ(model->password(), "secret");
    // Passwords are kept by account name, so saving ann's must leave bob's entry as it was.
    EXPECT_EQ(oskit::Keychain::passwordForService_account(LoginModel::passwordKeychainService(), "bob"), "bobs own");
}

}  // namespace
