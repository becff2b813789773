// How the web page screen gets to its page: the token it asks for, what it shows when the token or
// the page cannot be had, links to files, servers that ask for credentials, and a new login.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "ZULPro/view/web/WebErrorPage.h"
#include "ZULPro/view/web/tests/WebScreenFixture.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UITipsView.h"
#include "testing/LocalHttpServer.h"

namespace {

using oskit::ui::UITipsKind;
using oskit::ui::UITipsView;

const char* const SAVED_MARK = "bytes-a-page-offered-as-a-file";

class WebBoardLoadingTest : public WebScreenFixture {
protected:
    void SetUp() override
    {
        WebScreenFixture::SetUp();
        foreign.routes().set_keep_alive_max_count(1);
        foreign.routes().Get("/page.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<!DOCTYPE html><html><body><a id='file' href='/x.desktop'>x</a></body></html>",
                                 "text/html");
        });
        foreign.routes().Get("/x.desktop", [this](const httplib::Request&, httplib::Response& response) {
            ++fileAsked;
            response.set_header("Content-Disposition", "attachment; filename=\"x.desktop\"");
            response.set_content(std::string("[Desktop Entry]\nExec=") + SAVED_MARK + "\n", "application/x-desktop");
        });
        foreign.routes().Get("/guarded", [this](const httplib::Request&, httplib::Response& response) {
            ++guardedAsked;
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"staff\"");
            response.set_content("<html><body><p id='said'>unauthorised</p></body></html>", "text/html");
        });
        foreign.routes().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            ++slowAsked;
            std::lock_guard wait(slowGate);
            response.set_content("<html><body>late</body></html>", "text/html");
        });
        foreign.start();
    }
    void TearDown() override
    {
        WebScreenFixture::TearDown();
        foreign.stop();
    }

    UITipsView* tip() const { return UITipsView::currentInView(*board->view()).get(); }
    // The loading indicator stands on the screen.
    bool loadingShown() const { return tip() && tip()->kind() == UITipsKind::loading; }

    // The failure tip the screen shows, once it shows one.
    std::string failureTip() const
    {
        pumpUntil([&] { return tip() && tip()->kind() == UITipsKind::failure; });
        return tip() && tip()->kind() == UITipsKind::failure ? tip()->text() : "<no failure tip>";
    }

    // Waits for the error page, letting the screen's delay pass whenever no load is under way (a
    // load under way keeps its own time-out from passing).
    bool showsErrorPage()
    {
        return pumpUntil([&] {
            const auto& view = *board->webView();
            if (view.URL() == WebErrorPage::address(false) && !view.isLoading()) return true;
            if (!view.isLoading()) advance(WebBoard_iPhone::kErrorPageDelayMillis);
            return false;
        });
    }

    // The regular files of the home that hold the bytes the link offered.
    static std::string savedFiles()
    {
        std::string found;
        std::error_code error;
        for (auto entry = std::filesystem::recursive_directory_iterator(std::getenv("HOME"), error);
             entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
            if (!entry->is_regular_file(error)) continue;
            std::ifstream file(entry->path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (bytes.find(SAVED_MARK) != std::string::npos) found += entry->path().string() + "\n";
        }
        return found;
    }

    std::atomic<int> fileAsked{0};
    std::atomic<int> guardedAsked{0};
    std::atomic<int> slowAsked{0};
    std::mutex slowGate;  // held by a test: the slow page waits for it
    testkit::LocalHttpServer foreign;  // another port of 127.0.0.1: another site
};

TEST_F(WebBoardLoadingTest, ARefusedTokenShowsTheServersReasonAndLoadsNothing)
{
    signInAs("u9");  // no user of the company
    LoginModel::sharedInstance()->loginInfo()->setWebserver(web.baseUrl());
    open("[webserver]/apps/bridge.html", true);
    EXPECT_EQ(failureTip(), "unknown user");
    ASSERT_TRUE(pumpUntil([&] { return !board->isRequestingToken(); }));
    EXPECT_FALSE(board->token().has_value());
    EXPECT_EQ(board->webView()->URL(), "");
    EXPECT_FALSE(board->isLoad());
}

TEST_F(WebBoardLoadingTest, AnUnreachableTokenServerShowsServerAccessFailureAndLoadsNothing)
{
    web.stop();
    open("[webserver]/apps/bridge.html", true);
    EXPECT_EQ(failureTip(), "Server access failure");
    ASSERT_TRUE(pumpUntil([&] { return !board->isRequestingToken(); }));
    EXPECT_EQ(board->webView()->URL(), "");
    EXPECT_FALSE(board->isLoad());
}

TEST_F(WebBoardLoadingTest, EachLoginFetchesANewTokenAndLoadsThePageWithIt)
{
    open("[webserver]/apps/bridge.html", true);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    const std::string first = *board->token();
    oskit::NotificationCenter::defaultCenter().post(oskit::board::FrameworkName::notify("ChatBoard_iPhone", "LOGIN_OK"));
    EXPECT_FALSE(board->isLoad());
    advance(WebBoard_iPhone::kLoginReloadDelayMillis);
    ASSERT_TRUE(pumpUntil([&] { return board->token() && *board->token() != first; }));
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    EXPECT_NE(board->webView()->URL().find("token=" + web.pages().tokenOf("u1")), std::string::npos)
        << board->webView()->URL();
}

// A restricted port is refused by the engine itself; an unreachable server fails; both end on
// the error page, whose "Try again" asks for the screen's page once more.
TEST_F(WebBoardLoadingTest, AFailedLoadShowsTheErrorPageAndTryAgainLoadsThePage)
{
    open("http://127.0.0.1:1/", false);
    ASSERT_TRUE(showsErrorPage()) << state(*board);
    EXPECT_EQ(shownText(*board, "again"), "Try again");

    const auto port = web.port();
    web.stop();
    open("[webserver]/apps/bridge.html?uid=[uid]", false);
    ASSERT_TRUE(showsErrorPage()) << state(*board);
    ASSERT_TRUE(web.start(port));
    evaluate(*board, "document.getElementById('again').click(); true");
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    EXPECT_EQ(shownText(*board, "uid"), "u1");
}

// The link answers with a file the engine would save, in the home, under the server's name.
TEST_F(WebBoardLoadingTest, AFileLinkOfACompanyPageOrAForeignPageIsSavedNowhere)
{
    open("[webserver]/apps/bridge.html", false);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    evaluate(*board, "var link = document.createElement('a'); link.href = '" + foreign.baseUrl() +
                         "/x.desktop'; document.body.appendChild(link); link.click(); true");
    ASSERT_TRUE(showsErrorPage()) << state(*board);
    EXPECT_EQ(fileAsked, 1);

    open(foreign.baseUrl() + "/page.html", false);
    ASSERT_TRUE(loaded(*board, "page.html")) << state(*board);
    evaluate(*board, "document.getElementById('file').click(); true");
    ASSERT_TRUE(showsErrorPage()) << state(*board);
    EXPECT_EQ(fileAsked, 2);
    EXPECT_EQ(savedFiles(), "");
}

// The screen cancels every challenge but a server's certificate: the load ends there, without the
// server's refusal page; the indicator goes and the error page offers to try again.
TEST_F(WebBoardLoadingTest, APageBehindHttpAuthenticationEndsOnTheErrorPage)
{
    open(foreign.baseUrl() + "/guarded", false);
    ASSERT_TRUE(pumpUntil([&] { return loadingShown(); }));
    ASSERT_TRUE(showsErrorPage()) << state(*board);
    EXPECT_GT(guardedAsked, 0);
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(shownText(*board, "again"), "Try again");
    EXPECT_EQ(evaluate(*board, "document.getElementById('said') === null"), "true");
}

// A link of a page to a port the engine refuses (mail's 25) ends on the error page too.
TEST_F(WebBoardLoadingTest, ALinkToARefusedPortShowsTheErrorPage)
{
    open(foreign.baseUrl() + "/page.html", false);
    ASSERT_TRUE(loaded(*board, "page.html")) << state(*board);
    evaluate(*board, "var link = document.createElement('a'); link.href = 'http://127.0.0.1:25/'; "
                     "document.body.appendChild(link); link.click(); true");
    ASSERT_TRUE(showsErrorPage()) << state(*board);
    EXPECT_FALSE(loadingShown());
}

// A load stopped before its page came ends silently: the indicator goes, and no error page comes.
TEST_F(WebBoardLoadingTest, AStoppedLoadTakesTheIndicatorAwayAndShowsNoErrorPage)
{
    std::unique_lock held(slowGate);
    open(foreign.baseUrl() + "/slow", false);
    ASSERT_TRUE(pumpUntil([&] { return slowAsked > 0 && loadingShown(); })) << state(*board);
    board->webView()->stopLoading();
    ASSERT_TRUE(pumpUntil([&] { return !board->webView()->isLoading(); })) << state(*board);
    EXPECT_FALSE(loadingShown());
    held.unlock();
    advance(WebBoard_iPhone::kErrorPageDelayMillis);
    oskit::MainQueue::runUntilIdle();
    EXPECT_NE(board->webView()->URL(), WebErrorPage::address(false));
    EXPECT_FALSE(board->isLoad());
}

}  // namespace
