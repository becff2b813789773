#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "ZULPro/view/web/tests/WebScreenFixture.h"
#include "oskit/device/CLGeocoder.h"
#include "oskit/device/CLLocationManager.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"
#include "testing/LocalHttpServer.h"

namespace {

// A page of another site that asks the app for the user's secrets as soon as it loads.
const char* const FOREIGN_PAGE =
    "<!DOCTYPE html><html><head><script>"
    "function onUserInfo(text) { document.getElementById('got').textContent = text; }"
    "window.webkit.messageHandlers['IMClient.function'].postMessage("
    "JSON.stringify({fun: 'getUserInfo', params: [], callback: 'onUserInfo'}));"
    "</script></head><body><p id='got'></p></body></html>";

class WebBoardSafetyTest : public WebScreenFixture {
protected:
    void SetUp() override
    {
        WebScreenFixture::SetUp();
        // One request a connection: the engine keeps connections open, which would hold the
        // server's workers.
        foreign.routes().set_keep_alive_max_count(1);
        foreign.routes().Get("/page.html", [this](const httplib::Request&, httplib::Response& response) {
            ++served;
            response.set_content(FOREIGN_PAGE, "text/html");
        });
        foreign.start();
    }
    void TearDown() override
    {
        WebScreenFixture::TearDown();
        foreign.stop();
    }

    bool refusedOnce()
    {
        return pumpUntil([&] {
            oskit::Logger::shared().flush();
            const auto lines = log.messages();
            return std::any_of(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.find("refused") != std::string::npos; });
        });
    }

    std::atomic<int> served{0};
    testkit::LocalHttpServer foreign;  // another port of 127.0.0.1: another site
    oskit::LogCapture log;
};

TEST_F(WebBoardSafetyTest, AnotherSiteGetsNeitherTheBridgeNorTheIdentityNorTheToken)
{
    open(foreign.baseUrl() + "/page.html?uid=[uid]&ssid=[ssid]&t=[token]", true);
    ASSERT_TRUE(loaded(*board, "page.html")) << state(*board) << " served " << served;
    ASSERT_TRUE(pumpUntil([&] { return board->token().has_value(); }));
    const std::string address = board->webView()->URL();
    EXPECT_EQ(address.find("u1"), std::string::npos) << address;
    EXPECT_EQ(address.find("S1"), std::string::npos) << address;
    EXPECT_EQ(address.find(*board->token()), std::string::npos) << address;
    ASSERT_TRUE(refusedOnce());
    EXPECT_EQ(evaluate(*board, "document.getElementById('got').textContent"), "\"\"");
}

TEST_F(WebBoardSafetyTest, TheSiteIsCheckedOnEveryMessageNotOnlyWhenTheScreenLoaded)
{
    open("[webserver]/apps/bridge.html?uid=[uid]", false);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    evaluate(*board, "location.href = '" + foreign.baseUrl() + "/page.html'; true");
    ASSERT_TRUE(loaded(*board, "page.html")) << state(*board);
    ASSERT_TRUE(refusedOnce());
    EXPECT_EQ(evaluate(*board, "document.getElementById('got').textContent"), "\"\"");
}

TEST_F(WebBoardSafetyTest, AnAnswerThatComesAfterThePageMovedToAnotherSiteIsDropped)
{
    open("[webserver]/apps/bridge.html", false);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    callApp(*board, "'getLocation', ['g1'], 'onUserInfo'");
    evaluate(*board, "location.href = '" + foreign.baseUrl() + "/page.html'; true");
    ASSERT_TRUE(loaded(*board, "page.html")) << state(*board);
    ASSERT_TRUE(refusedOnce());

    // The place is found only now, with another site in the frame.
    oskit::device::CLLocationManager::deliverLocation({31.25, 120.5, 30});
    oskit::MainQueue::runUntilIdle();
    Json::Value address;
    address["FormattedAddressLines"].append("1 Lake Road");
    oskit::device::CLGeocoder::answerPendingRequests({oskit::device::CLPlacemark{address}});
    oskit::MainQueue::runUntilIdle();
    // Scripts run in the order they were sent: this one reads the page after any answer.
    EXPECT_EQ(evaluate(*board, "document.getElementById('got').textContent"), "\"\"");
}

TEST_F(WebBoardSafetyTest, APageGetsOnlyTheCookiesOfItsOwnSiteEachAsItWas)
{
    auto& cookies = oskit::web::HTTPCookieStorage::sharedHTTPCookieStorage();
    cookies.setCookie({"note", "it's \"odd\"</script>", "127.0.0.1"});
    cookies.setCookie({"trap", "');document.title='taken';('", "127.0.0.1"});
    cookies.setCookie({"foreign", "secret", "other.example"});
    open("[webserver]/apps/bridge.html", true);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    std::string jar;
    ASSERT_TRUE(pumpUntil([&] {
        jar = evaluate(*board, "document.cookie");
        return jar.find("trap") != std::string::npos;
    })) << jar;
    const auto text = oskit::JsonText::parse(jar)->asString();
    EXPECT_NE(text.find("note=it's \"odd\"</script>"), std::string::npos) << text;
    EXPECT_NE(text.find("zulapps=tk"), std::string::npos) << "the session the web server set: " << text;
    EXPECT_EQ(text.find("foreign"), std::string::npos) << text;
    EXPECT_EQ(evaluate(*board, "document.title"), "\"\"");
}

TEST_F(WebBoardSafetyTest, MissingOrOddParametersOpenNothingAndAnswerSafely)
{
    open("[webserver]/apps/bridge.html", false);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    for (const char* call : {"'downloadFile'", "'downloadFile', [null, 5]", "'openInNewWindow'", "'dealImgByMobile'",
                             "'dealImgByMobile', [[], -1]", "'showServiceAccDetail'", "'setNavigationBar'",
                             "'setNavigationBar', ['not an object']", "'startShareMenu', [42]", "'nothing at all'",
                             "'getUserInfo', [], 'alert(1);onUserInfo'"})
        callApp(*board, call);
    evaluate(*board,
             "var post = window.webkit.messageHandlers['IMClient.function'];"
             "post.postMessage({fun: 'getUserInfo', callback: 'onUserInfo'});"
             "post.postMessage('[1, 2]');"
             "post.postMessage('{not json');"
             "post.postMessage(JSON.stringify({fun: 'getUserInfo', params: 5, callback: 'onUserInfo'})); true");
    const auto answer = oskit::JsonText::parse(shownText(*board, "userInfo"));
    ASSERT_TRUE(answer && answer->isObject());
    EXPECT_FALSE(answer->isMember("id")) << "params that are no list count as none";
    EXPECT_EQ(stack->topBoard(), board.get()) << "nothing was opened";
    EXPECT_EQ(board->imageBrowser(), nullptr);
    EXPECT_NE(board->shareView(), nullptr) << "the panel opens, without an address to share";
    EXPECT_TRUE(board->shareUrl().empty());
}

TEST_F(WebBoardSafetyTest, OnePagesBarAndButtonsDoNotStayForTheNext)
{
    open("[webserver]/apps/bridge.html", false);
    ASSERT_TRUE(loaded(*board, "bridge.html")) << state(*board);
    const auto backButton = board->navigationItem()->leftBarButtonItems();
    const double screenHeight = oskit::ui::UIScreen::mainScreen().bounds().size.height;
    // No tab bar here: the web view fills what the navigation bar leaves of the screen.
    EXPECT_EQ(board->webView()->frame().size.height, screenHeight - 64);
    EXPECT_EQ(board->webView()->frame().size.height, board->view()->frame().size.height);
    callApp(*board, R"('setNavigationBar', [{title: 'Mine', hidden: true, backgroundcolor: '#ff0000',
        leftMenu: [{name: 'Quit', callback: 'closeWindow'}],
        rightMenu: [{name: 'A', callback: 'menuTapped'}, {name: 'B', callback: 'menuTapped'}]}])");
    ASSERT_TRUE(pumpUntil([&] { return board->title() == "Mine"; }));
    EXPECT_TRUE(stack->isNavigationBarHidden());
    EXPECT_NE(board->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(board->webView()->frame().size.height, screenHeight) << "the page took the bar's room";

    evaluate(*board, "location.href = '/apps/child.html'; true");
    ASSERT_TRUE(loaded(*board, "child.html")) << state(*board);
    EXPECT_EQ(board->title(), "Page");
    EXPECT_FALSE(stack->isNavigationBarHidden());
    EXPECT_TRUE(board->showBar());
    EXPECT_EQ(board->webView()->frame().size.height, screenHeight - 64);
    EXPECT_EQ(board->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(board->navigationItem()->leftBarButtonItems().size(), backButton.size());
    EXPECT_TRUE(board->navbarModel().rightMenu.empty());
    EXPECT_FALSE(stack->navigationBar()->barTintColor().has_value() &&
                 stack->navigationBar()->barTintColor()->red() == 1 && stack->navigationBar()->barTintColor()->green() == 0);
}

}  // namespace
