#include <gtest/gtest.h>

#include <memory>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/web/NavBarModel.h"
#include "ZULPro/view/web/ScriptText.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/web/HTTPCookieStorage.h"

namespace {

class WebBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto info = std::make_shared<XJLoginInfo>();
        info->setWebserver("http://web.example:8080");
        info->setSSID("S1");
        info->setUserID("u1");
        info->setUserName("Ann Lee");
        LoginModel::sharedInstance()->setLoginInfo(info);
    }
    void TearDown() override { LoginModel::sharedInstance()->setLoginInfo(nullptr); }
};

TEST_F(WebBoardTest, TheUsersIdentityFillsOnlyAddressesOfTheCompanysOwnWebServer)
{
    struct Case {
        const char* url;
        const char* filled;
    };
    const Case cases[] = {
        {"[webserver]/app?ssid=[ssid]&uid=[uid]&uname=[uname]&token=[token]",
         "http://web.example:8080/app?ssid=S1&uid=u1&uname=Ann Lee&token=[token]"},
        {"HTTP://WEB.example:8080/a?uid=[uid]", "HTTP://WEB.example:8080/a?uid=u1"},
        {"http://evil.example/a?uid=[uid]&ssid=[ssid]&back=[webserver]",
         "http://evil.example/a?uid=[uid]&ssid=[ssid]&back=http://web.example:8080"},
        // The company's address as user information in front of another server.
        {"[webserver]@evil.example/a?uid=[uid]", "http://web.example:8080@evil.example/a?uid=[uid]"},
        {"http://web.example/a?uid=[uid]", "http://web.example/a?uid=[uid]"},
        {"javascript:x('[uid]')", "javascript:x('[uid]')"},
    };
    for (const Case& c : cases) EXPECT_EQ(WebBoard_iPhone::replaceUrlWithRealdata(c.url), c.filled) << c.url;

    LoginModel::sharedInstance()->setLoginInfo(nullptr);
    EXPECT_EQ(WebBoard_iPhone::replaceUrlWithRealdata("[webserver]/a?uid=[uid]"), "[webserver]/a?uid=[uid]")
        << "no session, nothing to fill";
}

TEST_F(WebBoardTest, CredentialsAndTheTokenFillOnlyTheCompanysAddresses)
{
    auto info = LoginModel::sharedInstance()->loginInfo();
    info->setAuthen("A1");
    info->setAppid("7");
    info->setAccount("ann");
    EXPECT_EQ(WebBoard_iPhone::replaceUrlWithRealdata("[webserver]/a?x=[authen]&y=[appid]&z=[loginname]&t=[token]", "T9"),
              "http://web.example:8080/a?x=A1&y=7&z=ann&t=T9");
    EXPECT_EQ(WebBoard_iPhone::replaceUrlWithRealdata("http://evil.example/a?x=[authen]&t=[token]", "T9"),
              "http://evil.example/a?x=[authen]&t=[token]");
}

TEST_F(WebBoardTest, AnswersReachThePageAsOneTextWhateverTheyHold)
{
    struct Case {
        const char* callback;
        std::optional<Json::Value> value;
        const char* script;
    };
    const Case cases[] = {
        {"done", Json::Value("it's"), R"(done("it's");)"},
        {"app.done", Json::Value("</script>\n"), R"(app.done("<\/script>\n");)"},
        {"done", std::nullopt, "done();"},
        {"alert(1);done", Json::Value("x"), ""},
        {"", Json::Value("x"), ""},
        {"a..b", Json::Value("x"), ""},
        {"9lives", Json::Value("x"), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WebBoard_iPhone::answerScript(c.callback, c.value), c.script) << c.callback;
    Json::Value object;
    object["name"] = "O'Neil\u2028";
    EXPECT_EQ(WebBoard_iPhone::answerScript("f", object), "f(\"{\\\"name\\\":\\\"O'Neil\\u2028\\\"}\");");
}

TEST(WebBoardLayoutTest, TheWebViewLeavesRoomForTheBarsThatAreShown)
{
    const oskit::ui::CGRect board{0, 0, 375, 667};
    struct Case {
        bool navigationBarShown;
        bool tabBarHidden;
        double height;
    };
    for (const Case& each : {Case{true, true, 603}, Case{false, true, 667}, Case{true, false, 554}, Case{false, false, 618}}) {
        const auto frame = WebBoard_iPhone::webViewFrame(board, each.navigationBarShown, each.tabBarHidden);
        EXPECT_EQ(frame.size.height, each.height) << each.navigationBarShown << each.tabBarHidden;
        EXPECT_EQ(frame.size.width, 375);
        EXPECT_EQ(frame.origin.y, 0);
    }
    EXPECT_EQ(WebBoard_iPhone::webViewFrame({0, 0, 100, 80}, true, false).size.height, 0) << "never below zero";
}

TEST_F(WebBoardTest, AMenuItemCallsItsPageFunctionWithItsDataAsWritten)
{
    const auto bar = NavBarModel::fromJSON(*oskit::JsonText::parse(
        R"({"title":"T","hidden":true,"leftMenu":[{"name":"L"},{"name":"M","callback":"closeWindow"},{"name":"N"}],)"
        R"("rightMenu":[{"name":"R","callback":"go","callbackdata":[1,"'a'",2.5,true]},{"name":"S","callback":"go"},7]})"));
    EXPECT_EQ(bar.title, "T");
    EXPECT_TRUE(bar.hidden);
    EXPECT_EQ(bar.leftMenu.size(), 3u);
    ASSERT_EQ(bar.rightMenu.size(), 2u) << "an element that is no object is left out";
    EXPECT_EQ(bar.rightMenu[0].script(), "go(1,'a',2.5,true)");
    EXPECT_EQ(bar.rightMenu[1].script(), "go()");
    EXPECT_EQ(NavBarModel::fromJSON(Json::Value("x")).rightMenu.size(), 0u);
}

TEST(HTTPCookieStorageTest, ACookieStaysWithTheDomainItsServerMaySet)
{
    oskit::web::HTTPCookieStorage store;
    store.setCookieFromHeader("a=1; Path=/", "web.example");
    store.setCookieFromHeader("b=2; Domain=.example", "web.example");
    store.setCookieFromHeader("c=3; Domain=other.example", "web.example");  // not the server's to set
    store.setCookieFromHeader("d=4; Domain=xample", "web.example");          // not a domain above it
    store.setCookieFromHeader("no value here", "web.example");
    store.setCookieFromHeader("a=5", "web.example");                         // replaces
    const auto names = [](const std::vector<oskit::web::HTTPCookie>& cookies) {
        std::string joined;
        for (const auto& cookie : cookies) joined += cookie.name + "=" + cookie.value + "@" + cookie.domain + " ";
        return joined;
    };
    EXPECT_EQ(names(store.cookies()), "a=5@web.example b=2@example ");
    EXPECT_EQ(names(store.cookiesForHost("WEB.example")), "a=5@web.example b=2@example ");
    EXPECT_EQ(names(store.cookiesForHost("mail.example")), "b=2@example ");
    EXPECT_EQ(names(store.cookiesForHost("badexample")), "");
}

}  // namespace
