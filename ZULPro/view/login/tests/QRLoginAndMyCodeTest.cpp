// The QR-login confirmation against a loopback server, the user's own QR code read back by
// zbarimg, and the payloads the scanner's delegates tell apart.

#include "ZULPro/view/login/MyQRCodeBoard_iPhone.h"
#include "ZULPro/view/login/QRCodeBoard_iPhone.h"
#include "ZULPro/view/login/QRCodePayload.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/login/tests/LoginScreensFixture.h"
#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/ui/QRCodeGenerator.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;
using testkit::MessagingFrame;

namespace {

// Checks the confirmation of a desktop login, the user's own QR card and the parser that tells
// scanned texts apart. For the confirmation, signIn() connects the shared client to the loopback
// server, show() opens the board with a request id, and after a tap the test looks at the frames
// the server received. For the card, units and relations are stored first, the board is shown, and
// its code is read back by zbarimg and parsed again, so writer and parser are tested against each
// other.
class QRLoginTest : public LoginScreensTest {
protected:
    void show(const std::string& guid)
    {
        // A second call in one test reuses the stack, so each confirmation lies directly on the
        // same plain board and a size of 1 means that it has closed.
        if (!stack) stack = present(oskit::board::Board::board<oskit::board::Board>());
        confirmation = oskit::board::Board::board<QRCodeBoard_iPhone>();
        confirmation->setGuid(guid);
        ASSERT_TRUE(stack->pushBoard_animated(confirmation, false));
        settle();
        ASSERT_EQ(stack->topBoard(), confirmation.get());
    }

    // Returns true only once the client reports itself logged in. The login call's own result just
    // says that the request was started, so the answer is then waited for; if the call fails, the
    // && skips the wait.
    bool signIn()
    {
        MessagingFrame reply;
        reply.params = {"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"};
        // The reply is registered before the server starts, so it is ready whenever the login
        // request arrives.
        server.replyTo(XJCmdCode::CMD_LGN(), reply);
        server.start();
        return XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                   "corp", server.host(), server.port(), "ann", "secret", "") == XJIM::NO_ERR() &&
               pumpUntil([&] { return XJIM::getInstance().isLogined(); });
    }

    std::shared_ptr<oskit::board::BoardStack> stack;
    std::shared_ptr<QRCodeBoard_iPhone> confirmation;
};

TEST_F(QRLoginTest, TheConfirmationIsLaidOutAboveTheNotchedScreensBottomBar)
{
    setScreen({375, 812});
    show("G-1");
    EXPECT_EQ(confirmation->title(), "Login with QR code");
    ASSERT_TRUE(confirmation->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(confirmation->navigationItem()->leftBarButtonItem()->title(), "Close");
    auto* login = buttonWithTitle("Login");
    auto* cancel = buttonWithTitle("Cancel login");
    // buttonWithTitle() returns null when no button has the title, and both pointers are
    // dereferenced below.
    ASSERT_TRUE(login && cancel);
    // Both buttons are centred, (375 - 200) / 2 = 87.5, with a gap of 30 points between them: 554
    // + 40 = 594, and the second starts at 624.
    EXPECT_EQ(login->frame(), CGRectMake(87.5, 554, 200, 40));
    EXPECT_EQ(cancel->frame(), CGRectMake(87.5, 624, 200, 40));
    EXPECT_EQ(login->layer().borderColor.rgbHex(), 0x136AD5u);
    EXPECT_EQ(cancel->titleColorForState(UIControlStateNormal).rgbHex(), 0x888888u);
    EXPECT_NE(UITestDriver::findViewWithText("Confirm your login on desktop client"), nullptr);
    const auto picture = screenPicture("qr_login_board.png");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("qr_login_board"));
    ASSERT_TRUE(picture);
    // The frames above are relative to the button's parent, while the picture needs window
    // coordinates. The first sample is one point inside the left edge, on the border; the second
    // is three points below the top edge, already past it.
    const CGFloat top = login->convertRect_toView(login->bounds(), nullptr).origin.y;
    EXPECT_EQ(rgbAt(*picture, 88.5, top + 20), 0x136AD5u);  // the border
    EXPECT_EQ(rgbAt(*picture, 100, top + 3), 0xFFFFFFu);
}

TEST_F(QRLoginTest, LoginSendsTheConfirmationWithTheRequestsIdAndReturns)
{
    server.replyTo(XJCmdCode::CMD_SLGN(), MessagingFrame());
    ASSERT_TRUE(signIn());
    show("6f1c-desk");
    ASSERT_TRUE(UITestDriver::tap(*buttonWithTitle("Login")));
    settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // The board closes without waiting for the network, so the frame may reach the server later
    // than the pop and has to be waited for.
    ASSERT_TRUE(pumpUntil([&] { return server.receivedWithCode(XJCmdCode::CMD_SLGN()).size() == 1; }));
    const auto sent = server.receivedWithCode(XJCmdCode::CMD_SLGN())[0];
    // The id is looked for anywhere among the parameters, so the test does not depend on its
    // position.
    EXPECT_NE(std::find(sent.params.begin(), sent.params.end(), "6f1c-desk"), sent.params.end());
}

TEST_F(QRLoginTest, CancelAndCloseSendNothing)
{
    // The user is signed in so that a confirmation could really go out; offline, an empty list
    // would prove nothing about the two buttons.
    ASSERT_TRUE(signIn());
    show("G-2");
    ASSERT_TRUE(UITestDriver::tap(*buttonWithTitle("Cancel login")));
    settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    show("G-3");
    confirmation->navigationItem()->leftBarButtonItem()->performAction();
    settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // Anything sent would have arrived before this login's keep-alive.
    advance(20000);
    ASSERT_TRUE(pumpUntil([&] { return !server.receivedWithCode(XJCmdCode::CMD_CCL()).empty(); }));
    EXPECT_TRUE(server.receivedWithCode(XJCmdCode::CMD_SLGN()).empty());
}

TEST_F(QRLoginTest, OfflineTheBoardReturnsAllTheSame)
{
    // Neither signIn() nor the server's start has run, so the client has no login to send with,
    // and still the board must close.
    show("G-4");
    ASSERT_TRUE(UITestDriver::tap(*buttonWithTitle("Login")));
    settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// Shows the card for users built by hand. The database is opened after the base SetUp, because its
// path depends on the home folder set there, and before a test stores the units and relations that
// the department label is taken from.
class MyQRCodeTest : public LoginScreensTest {
protected:
    void SetUp() override
    {
        LoginScreensTest::SetUp();
        ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "ann@S1.db").string()));
    }

    std::shared_ptr<MyQRCodeBoard_iPhone> show(std::shared_ptr<XJUser> user)
    {
        auto board = oskit::board::Board::board<MyQRCodeBoard_iPhone>();
        board->setUser(std::move(user));
        // A test may show a second card, so the one the root controller still presents is taken
        // down first.
        rootController->dismissViewControllerAnimated_completion(false);
        settle();
        present(board);
        return board;
    }

    // The default ssid is the one the relation below is stored under. No department id is set
    // here, so a test that needs one adds it.
    static std::shared_ptr<XJUser> user(const std::string& id, const std::string& name, const std::string& ssid = "S1")
    {
        auto record = std::make_shared<XJUser>();
        record->setID(id);
        record->setName(name);
        record->setSsid(ssid);
        return record;
    }

    static void storeUnit(const std::string& id, const std::string& name)
    {
        XJOrganize unit;
        unit.setID(id);
        unit.setName(name);
        XJDataHelper::addOrg(unit);
    }

    // What zbarimg reads from the code as the board shows it.
    std::string readByZbarimg(const MyQRCodeBoard_iPhone& board, const std::string& name)
    {
        const auto path = home.path / name;
        // The image itself is written, not a picture of the screen, so the reading does not depend
        // on layout or scale.
        EXPECT_TRUE(UIViewRenderer::writePNG(*board.codeView()->image(), path.string()));
        // The raw and binary options give the content without a type prefix or text conversion, so
        // it can be compared exactly. The quotes keep a path with spaces in one piece.
        return ExternalTool::output("zbarimg --quiet --raw -Sbinary '" + path.string() + "'");
    }
};

TEST_F(MyQRCodeTest, TheCardShowsTheUserAndACodeThatZbarimgReads)
{
    setScreen({375, 812});
    storeUnit("d1", "Sales");
    auto ann = user("u1", "张三");
    // The label shows the name of the stored unit with this id, not the id itself.
    ann->setDeptID("d1");
    auto board = show(ann);
    EXPECT_EQ(board->title(), "My QR Code");
    EXPECT_EQ(board->card()->frame(), CGRectMake(47.5, 165.5, 280, 383));
    EXPECT_EQ(board->departmentLabel()->text(), "Department:Sales");
    EXPECT_NE(UITestDriver::findViewWithText("张三"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("Scan to add friend"), nullptr);
    // No picture path: the initials disc, and nothing asked of a web server.
    ASSERT_TRUE(board->avatarView()->image());
    EXPECT_EQ(board->avatarView()->image()->size(), CGSizeMake(31, 31));

    ASSERT_TRUE(board->codeView()->image());
    // 440 pixels are the 220 points of the code at the screen's scale of 2.
    EXPECT_EQ(board->codeView()->image()->pixelWidth(), 440);
    const std::string read = readByZbarimg(*board, "my_qr_code.png");
    EXPECT_EQ(read, "<qrcode><app>1</app><ssid>S1</ssid><userid>u1</userid></qrcode>");
    const auto payload = QRCodePayload::parse(read);
    EXPECT_EQ(payload.kind, QRCodePayload::Kind::userCard);
    EXPECT_EQ(payload.userid, "u1");

    const auto picture = screenPicture("my_qr_code_board.png");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("my_qr_code_board"));
    ASSERT_TRUE(picture);
    const CGRect code = board->codeView()->convertRect_toView(board->codeView()->bounds(), nullptr);
    // The finder pattern's corner is black, the quiet zone white: modules not smoothed into grey.
    const double module = 220.0 / QRCodeGenerator::imageForMessage(read)->pixelWidth();
    EXPECT_EQ(rgbAt(*picture, code.origin.x + 1, code.origin.y + 1), 0xFFFFFFu);
    // Skips the four modules of the quiet zone and goes half a module further, to the middle of
    // the finder pattern's first module, where rounding at the edges cannot change the colour.
    // With modules of 5 points that is 22.5 points in.
    const double corner = code.origin.x + 4 * module + module / 2;
    EXPECT_EQ(rgbAt(*picture, corner, code.origin.y + 4 * module + module / 2), 0x000000u);
}

// Ids went into the card as they were, so an id could end its element and add others: a user
// whose id ended the "userid" element could make the card read as a login request.
TEST_F(MyQRCodeTest, ValuesWrittenIntoTheCardAreEscaped)
{
    // The id holds a complete second set of elements, and the ssid holds both brackets and an
    // ampersand, the characters that need escaping.
    auto board = show(user("u1</userid><app>2</app><guid>x</guid><userid>", "Mallory", "S<1>&"));
    const std::string read = readByZbarimg(*board, "escaped_code.png");
    EXPECT_EQ(read.find("<app>2</app>"), std::string::npos);
    const auto payload = QRCodePayload::parse(read);
    EXPECT_EQ(payload.kind, QRCodePayload::Kind::userCard);
    EXPECT_EQ(payload.ssid, "S<1>&");
    // Parsing undoes the escaping, so the id comes back character for character as one value.
    EXPECT_EQ(payload.userid, "u1</userid><app>2</app><guid>x</guid><userid>");
}

TEST_F(MyQRCodeTest, TheDepartmentFallsBackToTheUsersFirstUnitOrStaysEmpty)
{
    storeUnit("d2", "Support");
    XJRelation relation;
    relation.setType(XJRelation::TYPE_ORG());
    relation.setUserID("u2");
    relation.setParentID("d2");
    relation.setSsid("S1");
    ASSERT_TRUE(XJDataHelper::addRel(relation));
    auto bo = user("u2", "Bo");
    // The user names a unit that is not stored, so the label has to come from the relation to d2
    // instead.
    bo->setDeptID("no-such-unit");
    EXPECT_EQ(show(bo)->departmentLabel()->text(), "Department:Support");
    // This user has neither a department id nor a relation; the whole label is empty then, without
    // a bare "Department:".
    EXPECT_EQ(show(user("u3", "Cy"))->departmentLabel()->text(), "");
}

TEST(QRCodePayloadTest, TheKindsOfScannedTextsAreToldApart)
{
    struct Case {
        const char* text;
        QRCodePayload::Kind kind;
        const char* id;
    };
    // Text that is not a card counts as an address, even the server form with "#". In a card the
    // app number decides: 1 gives a user card and 2 a login request. Another number, a card that
    // is cut short and one that declares an entity are unknown and give no id.
    const Case cases[] = {
        {"https://example.test/a?b=c", QRCodePayload::Kind::address, ""},
        {"corp#10.0.0.7#6061", QRCodePayload::Kind::address, ""},
        {"<qrcode><app>1</app><ssid>S1</ssid><userid>u9</userid></qrcode>", QRCodePayload::Kind::userCard, "u9"},
        {"<qrcode><app>2</app><guid>g-7</guid></qrcode>", QRCodePayload::Kind::loginRequest, "g-7"},
        {"<qrcode><app>3</app></qrcode>", QRCodePayload::Kind::unknown, ""},
        {"<qrcode><app>1</app><userid>u9", QRCodePayload::Kind::unknown, ""},
        {"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><qrcode><app>2</app><guid>&e;</guid></qrcode>",
         QRCodePayload::Kind::unknown, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto payload = QRCodePayload::parse(c.text);
        EXPECT_EQ(payload.kind, c.kind);
        // A login request carries its id in guid and a user card in userid. For the other kinds
        // this checks that userid has stayed empty.
        EXPECT_EQ(payload.kind == QRCodePayload::Kind::loginRequest ? payload.guid : payload.userid, c.id);
    }
    // The ampersand and the brackets become entities in both values, while the card's own tags
    // stay as they are.
    EXPECT_EQ(QRCodePayload::userCard("S&1", "<u>"),
              "<qrcode><app>1</app><ssid>S&amp;1</ssid><userid>&lt;u&gt;</userid></qrcode>");
}

}  // namespace
