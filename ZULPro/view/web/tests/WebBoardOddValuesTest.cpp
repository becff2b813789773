// What the web page screen does with JSON of the right syntax and the wrong shape: a token or share
// reply of the web server, and a page's numbers beyond every range. Each once ended the process
// with jsoncpp's exception; each is now a failure or a value held to its range.
#include <gtest/gtest.h>

#include <mutex>

#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/me/DatePickerSheet.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/media/MP_ImageBrowser.h"
#include "ZULPro/view/web/tests/WebScreenFixture.h"
#include "oskit/ui/UIDatePicker.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "testing/LocalHttpServer.h"

namespace {

using oskit::ui::UITipsKind;
using oskit::ui::UITipsView;

class WebBoardOddValuesTest : public WebScreenFixture {
protected:
    void SetUp() override
    {
        WebScreenFixture::SetUp();
        odd.routes().set_keep_alive_max_count(1);
        for (const char* path : {"/api/oauth/create_token.html", "/api/message/send_url.html"}) {
            odd.routes().Post(path, [this](const httplib::Request&, httplib::Response& response) {
                std::lock_guard lock(mutex);
                response.set_content(reply, "application/json");
            });
        }
        odd.start();
    }
    void TearDown() override
    {
        WebScreenFixture::TearDown();
        odd.stop();
    }

    void answerWith(const std::string& body)
    {
        std::lock_guard lock(mutex);
        reply = body;
    }

    // The tip the screen shows once it shows one of the kind.
    std::string tipOfKind(UITipsKind kind) const
    {
        const auto shown = [&] { return UITipsView::currentInView(*board->view()); };
        pumpUntil([&] { return shown() && shown()->kind() == kind; });
        return shown() && shown()->kind() == kind ? shown()->text() : "<no such tip>";
    }

    // Lets pushes, pops, sheets and tips finish.
    void settle() { advance(3000); }

    std::mutex mutex;
    std::string reply;
    testkit::LocalHttpServer odd;  // a web server whose replies the test chooses
};

TEST_F(WebBoardOddValuesTest, ATokenReplyOfTheWrongShapeIsAFailureAndATokenNumberIsKeptWhole)
{
    LoginModel::sharedInstance()->loginInfo()->setWebserver(odd.baseUrl());
    const struct {
        const char* reply;
        const char* tip;  // none: the token is granted
        const char* token;
    } cases[] = {
        {R"({"err_code": 18446744073709551615, "err_msg": "refused"})", "refused", nullptr},
        {R"({"err_code": 1e300})", "Server access failure", nullptr},
        {R"({"err_code": 0, "data": "tk"})", "Server access failure", nullptr},
        {R"({"err_code": 0, "data": [{"token_id": "tk"}]})", "Server access failure", nullptr},
        {R"({"err_code": 0, "data": {"token_id": 18446744073709551615}})", nullptr, "18446744073709551615"},
        {R"({"err_code": "0", "data": {"token_id": "tk"}})", nullptr, "tk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        answerWith(c.reply);
        open("[webserver]/apps/bridge.html", true);
        if (c.tip != nullptr) {
            EXPECT_EQ(tipOfKind(UITipsKind::failure), c.tip);
            ASSERT_TRUE(pumpUntil([&] { return !board->isRequestingToken(); }));
            EXPECT_FALSE(board->token().has_value());
        } else {
            ASSERT_TRUE(pumpUntil([&] { return board->token().has_value() && !board->isRequestingToken(); }));
            EXPECT_EQ(*board->token(), c.token);
        }
        settle();
    }
}

TEST_F(WebBoardOddValuesTest, AShareReplyOfTheWrongShapeIsAFailedShare)
{
    storeUser("u2", "Ann");
    open("[webserver]/apps/bridge.html", false);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    callApp(*board, "'startShareMenu', [{shared_url: '[webserver]/news/1'}]");
    ASSERT_TRUE(pumpUntil([&] { return !board->shareUrl().empty(); }));
    // The share goes to a web server of the test's.
    LoginModel::sharedInstance()->loginInfo()->setWebserver(odd.baseUrl());
    const struct {
        const char* reply;
        UITipsKind kind;
        const char* tip;
    } cases[] = {
        {R"([{"err_code": 0}])", UITipsKind::failure, "Operation failed"},
        {R"("sent")", UITipsKind::failure, "Operation failed"},
        {R"({"err_code": 18446744073709551615, "err_msg": ["no"]})", UITipsKind::failure, "Operation failed"},
        {R"({"err_code": 0})", UITipsKind::success, "Send successfully"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        answerWith(c.reply);
        board->buttonAction(0);
        settle();
        ASSERT_TRUE(oskit::ui::UITestDriver::tapText("All Contacts"));
        settle();
        auto* picker = dynamic_cast<XJOrganizationsBoard_iPhone*>(stack->topBoard());
        ASSERT_NE(picker, nullptr);
        picker->confirm({"u2"});
        settle();
        ASSERT_TRUE(oskit::ui::UITestDriver::tapText("OK"));
        EXPECT_EQ(tipOfKind(c.kind), c.tip);
        settle();
    }
}

// Numbers a page hands the app beyond the range of a 64-bit integer, as the page's script writes them.
TEST_F(WebBoardOddValuesTest, APagesNumbersBeyondTheirRangeAreHeldToIt)
{
    open("[webserver]/apps/bridge.html", false);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);

    callApp(*board, "'downloadFile', ['[webserver]/files/big.bin', 'big.bin', 1e19]");
    ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<AttachDetailBoard_iPhone*>(stack->topBoard()) != nullptr; }));
    const auto& file = dynamic_cast<AttachDetailBoard_iPhone*>(stack->topBoard())->fileInfo();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->fileSize, static_cast<std::uint64_t>(INT64_MAX));
    stack->popToBoard_animated(board.get(), false);
    settle();

    callApp(*board, "'dealImgByMobile', [['" + web.baseUrl() + "/p1.png', '" + web.baseUrl() + "/p2.png'], 1e30]");
    ASSERT_TRUE(pumpUntil([&] { return board->imageBrowser() != nullptr; }));
    const auto* browser = dynamic_cast<MP_ImageBrowser*>(board->imageBrowser().get());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->selectedIndex(), 1) << "the last picture";
    board->imageBrowser()->setHidden(true);

    callApp(*board, "'selectDate', [-1e30]");
    ASSERT_TRUE(pumpUntil([&] { return stack->presentedViewController() != nullptr; }));
    const auto* sheet = dynamic_cast<DatePickerSheet*>(stack->presentedViewController().get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->picker()->datePickerMode(), oskit::ui::UIDatePickerMode::date) << "as for any kind but 0 and 2";
}

}  // namespace
