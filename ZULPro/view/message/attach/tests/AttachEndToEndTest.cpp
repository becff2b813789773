// The file screen against the whole loopback company: alice signs in over real sockets, and the
// screen fetches a file bob left on the company's file server from the file server her login
// reply names, shows its progress and opens it; she forwards it to carol, and the screen tells
// her once the server confirmed the message.
#include <gtest/gtest.h>

#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachForwardPicker.h"
#include "ZULPro/view/message/attach/AttachPreviewController.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/LoopbackCompany.h"

namespace fs = std::filesystem;

namespace {

class AttachEndToEndTest : public MeScreenFixture {
protected:
    void TearDown() override
    {
        AttachForwardPicker::setMaker(nullptr);
        XJIM::getInstance().exit();
        MeScreenFixture::TearDown();
    }

    LoopbackCompany company;
    oskit::NotificationRecorder posted;
};

TEST_F(AttachEndToEndTest, AFileBobLeftIsFetchedFromTheCompanysFileServerOpenedAndForwarded)
{
    std::string error;
    ASSERT_TRUE(company.start(error)) << error;
    std::string bytes(700 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    const std::string md5 = oskit::HexText::lowercase(oskit::Md5::digest(bytes));
    std::uint64_t offset = 0, upload = 0;
    company.files().store().announce("E2E-FILE-1", "budget.xlsx", bytes.size(), md5, offset, upload);
    company.files().store().append("E2E-FILE-1", upload, 0, bytes);

    XJIM& im = XJIM::getInstance();
    ASSERT_EQ(im.loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(company.directory().domain, company.host(),
                                                                            company.port(), "alice", "demo", ""),
              XJIM::NO_ERR());
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
    // As the app does on a login: the session's info is the screens' too.
    LoginModel::sharedInstance()->setLoginInfo(im.loginInfo());

    auto attach = std::make_shared<XJAttach>();
    attach->setId("E2E-FILE-1");
    attach->setMsgID("from-bob-1");
    attach->setMsgType("0");
    attach->setName("budget.xlsx");
    attach->setSize(bytes.size());
    attach->setType(XJAttach::TYPE_FILE());
    show(oskit::board::Board::board<oskit::board::Board>());
    auto board = oskit::board::Board::board<AttachDetailBoard_iPhone>();
    board->setAttach(attach);
    push(board);
    ASSERT_TRUE(tapText("Download(700.00KB)"));

    ASSERT_TRUE(pumpUntil([&] {
        advance(1);
        return board->downloadTitle() == "Click to view";
    }));
    // A fast download can show and hide the bar within one turn; the text it last showed stays.
    EXPECT_TRUE(board->downLoadBar()->isHidden());
    EXPECT_TRUE(board->downLoadBar()->status()->text().starts_with("Downloading...("))
        << board->downLoadBar()->status()->text();
    const std::string copy = attach->getRealPath().value_or("");
    EXPECT_EQ(oskit::Md5::ofFile(copy).value_or(""), oskit::Md5::digest(bytes));
    drawScreen("e2e-downloaded");
    ASSERT_TRUE(tapText("Click to view"));
    advance(500);
    auto* preview = dynamic_cast<AttachPreviewController*>(stack->topViewController());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->url(), copy);
    drawScreen("e2e-preview");
    stack->popViewControllerAnimated(false);
    advance(500);

    AttachForwardPicker::SureBlock sure;
    AttachForwardPicker::setMaker([&](AttachForwardPicker::SureBlock block) {
        sure = std::move(block);
        return oskit::board::Board::board();
    });
    ASSERT_TRUE(tapText("Forward"));
    advance(500);
    ASSERT_TRUE(sure);
    stack->popBoardAnimated(false);
    advance(500);
    auto carol = std::make_shared<XJUser>();
    carol->setID("10003");
    carol->setName("Carol");
    sure({carol});
    advance(500);
    ASSERT_TRUE(tapText("OK"));
    ASSERT_TRUE(pumpUntil([&] {
        advance(1);
        return posted.count(XJActions::ACTION_MSG_SENDOK()) > 0;
    }));
    advance(20);
    window->layoutIfNeeded();
    EXPECT_NE(oskit::ui::UITestDriver::findViewWithText("Send successfully"), nullptr);
    drawScreen("e2e-forwarded");
}

}  // namespace
