#include <gtest/gtest.h>

#include <memory>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"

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

}  // namespace
