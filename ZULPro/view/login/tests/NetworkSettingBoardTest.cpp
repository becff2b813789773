// The network settings screen: what it shows at first, the scanned "code#address#port" form, the
// return keys, and what "Save" and the back control leave in the saved settings.

#include "ZULPro/view/login/NetworkSettingBoard_iPhone.h"

#include "ZULPro/view/login/tests/LoginScreensFixture.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {

// Drives the network settings board through a board stack and compares its fields with the saved
// defaults and the shared login model. A test calls show() first, edits or taps the fields, and
// then leaves by save() or by popping the stack. Both helpers work on the shared board and stack
// members, and show() replaces them, so a second call in one test starts with a new board that has
// none of the earlier edits.
class NetworkSettingBoardTest : public LoginScreensTest {
protected:
    // A plain board goes in first, so the settings board has something to return to and a stack
    // size of 1 later means it has closed. The ASSERT inside this helper ends only the helper, not
    // the test that called it.
    void show()
    {
        stack = present(oskit::board::Board::board<oskit::board::Board>());
        board = oskit::board::Board::board<NetworkSettingBoard_iPhone>();
        ASSERT_TRUE(stack->pushBoard_animated(board, true));
        settle();
        // Tests read field and row frames right after show(), so the table is laid out here
        // instead of waiting for a later pass.
        board->tableView()->layoutIfNeeded();
    }

    // Goes through the navigation item's button, as a user would, so the wiring of the button is
    // tested too. settle() runs the closing transition, after which the stack size can be checked.
    void save()
    {
        auto item = board->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->title(), "Save");
        item->performAction();
        settle();
    }

    std::shared_ptr<NetworkSettingBoard_iPhone> board;
    std::shared_ptr<oskit::board::BoardStack> stack;
};

TEST_F(NetworkSettingBoardTest, FirstUseShowsTheDefaultPortAndTheFormIsDrawn)
{
    show();
    EXPECT_EQ(board->domainField()->text(), "");
    EXPECT_EQ(board->serveField()->text(), "");
    EXPECT_EQ(board->portField()->text(), "6661");
    EXPECT_EQ(board->portField()->keyboardType(), UIKeyboardType::numberPad);
    // Both fields end at the same right edge, 12 points from the screen's: 140 + 223 = 363 and 80
    // + 283 = 363 on a width of 375.
    EXPECT_EQ(board->domainField()->frame(), CGRectMake(140, 7, 375 - 152, 30));
    EXPECT_EQ(board->serveField()->frame(), CGRectMake(80, 7, 375 - 92, 30));
    EXPECT_EQ(board->domainField()->textAlignment(), NSTextAlignment::right);
    EXPECT_EQ(board->title(), "Network Settings");
    EXPECT_FALSE(stack->isNavigationBarHidden());
    for (const char* text : {"Company Code", "Server IP", "Port"}) EXPECT_NE(UITestDriver::findViewWithText(text), nullptr) << text;
    EXPECT_EQ(board->tableView()->rectForHeaderInSection(1).size.height, 16);

    board->domainField()->setText("corp");
    const auto picture = screenPicture("network_settings_board.png");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("network_settings_board"));
    // rgbAt dereferences the picture, so a missing one has to end the test before the colour
    // checks.
    ASSERT_TRUE(picture);
    // The three rows are white on the board's grey; the company code stands at the right end.
    const CGRect row = board->tableView()->rectForRowAtIndexPath({0, 0});
    // The row's top is converted to window coordinates, because the picture covers the whole
    // screen and not just the table.
    const CGFloat rowTop = board->tableView()->convertRect_toView(row, nullptr).origin.y;
    EXPECT_EQ(rgbAt(*picture, 200, rowTop + 2), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(*picture, 200, rowTop - 8), 0xF2F2F2u);
}

TEST_F(NetworkSettingBoardTest, AScannedCodeFillsTheFieldsAndSavesNothing)
{
    show();
    struct Case {
        const char* text;
        bool filled;
        const char* domain;
        const char* server;
        const char* port;
    };
    // Three parts are needed and parts after the third are ignored. "##" still counts as three
    // parts, all empty, so it is accepted, while one "#" or none is refused.
    const Case cases[] = {{"corp#10.0.0.7#6061", true, "corp", "10.0.0.7", "6061"},
                          {"acme#chat.acme.test#7000#extra", true, "acme", "chat.acme.test", "7000"},
                          {"##", true, "", "", ""},
                          {"corp#10.0.0.7", false, "", "", ""},
                          {"https://example.test/", false, "", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Clearing the fields keeps one case's values from passing as the next one's. It also
        // shows that a refused text leaves the fields as they were.
        board->domainField()->setText("");
        board->serveField()->setText("");
        board->portField()->setText("");
        EXPECT_EQ(board->fillFromScannedText(c.text), c.filled);
        EXPECT_EQ(board->domainField()->text(), c.domain);
        EXPECT_EQ(board->serveField()->text(), c.server);
        EXPECT_EQ(board->portField()->text(), c.port);
    }
    // nullopt means the key was never written; a stored empty string would not compare equal to
    // it.
    EXPECT_EQ(oskit::UserDefaults::standard()->stringForKey("zulserver_ip"), std::nullopt);
}

TEST_F(NetworkSettingBoardTest, SaveStoresTheTextsAsTypedAndKeepsTheTypedAccount)
{
    // The account is put in the shared model before the board opens, to show that saving refreshes
    // the server values without losing a name that has not been used to log in.
    LoginModel::sharedInstance()->setUserName("typed-but-unused");
    show();
    board->domainField()->setText(" corp ");
    board->serveField()->setText("");
    board->portField()->setText("6061");
    save();
    auto defaults = oskit::UserDefaults::standard();
    // The spaces around the code are stored untrimmed, and the empty address is stored as an empty
    // string, not left out.
    EXPECT_EQ(defaults->stringForKey("zuldomain"), " corp ");
    EXPECT_EQ(defaults->stringForKey("zulserver_ip"), "");
    EXPECT_EQ(defaults->stringForKey("zulserver_port"), "6061");
    const auto model = LoginModel::sharedInstance();
    EXPECT_EQ(model->server_port(), "6061");
    EXPECT_EQ(model->server_ip(), "");
    EXPECT_EQ(model->userName(), "typed-but-unused");
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // Leaving by the back control drops the edits.
    show();
    // This edit is made on the new board from the second show(); the 6061 expected below is what
    // the earlier save() left.
    board->portField()->setText("1");
    stack->popBoardAnimated(true);
    settle();
    EXPECT_EQ(defaults->stringForKey("zulserver_port"), "6061");
}

TEST_F(NetworkSettingBoardTest, NextMovesAlongTheFieldsAndDoneClosesTheKeyboard)
{
    show();
    ASSERT_TRUE(UITestDriver::tap(*board->domainField()));
    ASSERT_TRUE(UITestDriver::pressReturn());
    EXPECT_TRUE(board->serveField()->isFirstResponder());
    ASSERT_TRUE(UITestDriver::pressReturn());
    EXPECT_TRUE(board->portField()->isFirstResponder());
    ASSERT_TRUE(UITestDriver::pressReturn());
    // The port is the last field, so its return key leaves nothing focused instead of going round
    // to the first one.
    EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
}

}  // namespace
