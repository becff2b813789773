// The app headless against the loopback company over real sockets: it starts on the login board,
// the user types the account and password and taps "Login", the app signs in, syncs and shows its
// four tabs with the unread badge; a sign-in on another phone sends it back to the login board; a
// restart signs in by itself. Every screen passed through is written to the test's output folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZULPro/app/ScreenRecorder.h"
#include "ZULPro/app/tests/AppShellFixture.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/login/LoginBoard_iPhone.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UITabBarItem.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITextField.h"
#include "oskit/web/WKWebView.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"

namespace {

using oskit::ui::UITestDriver;
using sessiontest::pumpUntil;

class AppEndToEndTest : public AppShellFixture {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        // As the network settings screen saves them.
        auto defaults = oskit::UserDefaults::standard();
        defaults->setString("zuldomain", company.directory().domain);
        defaults->setString("zulserver_ip", company.host());
        defaults->setString("zulserver_port", std::to_string(company.port()));
        defaults->synchronize();
        LoginModel::sharedInstance()->initData();
    }

    LoginBoard_iPhone* loginBoard()
    {
        auto* stack = dynamic_cast<oskit::board::BoardStack*>(root().presentedViewController().get());
        return stack ? dynamic_cast<LoginBoard_iPhone*>(stack->boards().front().get()) : nullptr;
    }

    static void type(oskit::ui::UITextField& field, const std::string& text)
    {
        ASSERT_TRUE(UITestDriver::tap(field));
        ASSERT_TRUE(UITestDriver::typeText(text));
    }

    static bool tapTab(std::size_t index) { return UITestDriver::tapTabBarItem(*root().tabBar(), index); }

    // The badge's red pill on the Message tab, left of its text, on a picture of the screen.
    static bool badgeDrawn(const oskit::ui::UIImage& screen)
    {
        const auto& bar = *root().tabBar();
        const double x = bar.frameForItemAtIndex(0).midX() + 25.0 / 2 - 6 + 2.5;
        const double y = bar.frame().origin.y + 3 + 9;
        const double scale = oskit::ui::UIScreen::mainScreen().scale();
        return screen.colorAtPixel(static_cast<int>(x * scale), static_cast<int>(y * scale)).rgbHex() == 0xFF3B30;
    }

    static std::string tabBadge()
    {
        return root().viewControllers().front()->tabBarItem()->badgeValue().value_or("");
    }

    // After the sign-in was answered: the steps that follow it, the sync and the badge.
    void awaitSignedInAndSynced(std::size_t signIns)
    {
        ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) >= signIns; }));
        settle();
        ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACITON_GET_ENTIRE_ORG_DONE()) >= signIns; }));
    }

    // The list's reload half a second after a burst, then the root board's badge 10 ms later.
    void awaitBadge(const std::string& badge)
    {
        ASSERT_TRUE(pumpUntil([&] {
            settle(100);
            return tabBadge() == badge;
        })) << "badge " << tabBadge();
    }

    LoopbackCompany company;
    oskit::NotificationRecorder posted;
    ScreenRecorder screens{std::filesystem::path(testing::TempDir()) / "app-screens"};
};

TEST_F(AppEndToEndTest, SignsInFromTheLoginBoardIsSentAwayByAnotherPhoneAndSignsInAgainAtRestart)
{
    const std::string waiting = company.messaging().postMessage("10002", "10001", "while you were away");
    launch();
    LoginBoard_iPhone* board = loginBoard();
    ASSERT_NE(board, nullptr);
    const auto signedOut = screens.capture("login-board");
    ASSERT_NE(signedOut, nullptr);

    type(*board->userNameField(), "alice");
    type(*board->passWordField(), "demo");
    ASSERT_TRUE(UITestDriver::tapText("Login"));
    awaitSignedInAndSynced(1);
    EXPECT_EQ(root().presentedViewController(), nullptr) << "the login board went away";
    EXPECT_EQ(root().selectedIndex(), 0u);
    ASSERT_TRUE(pumpUntil([&] { return XJDataHelper::getNormalMsgByID(waiting) != nullptr; }));
    awaitBadge("1");
    // What the login saved for the next start: the account, its id, and the password only in the keychain.
    auto defaults = oskit::UserDefaults::standard();
    EXPECT_EQ(defaults->stringForKey("zulusername"), "alice");
    EXPECT_EQ(defaults->stringForKey("zuluserid"), "10001");
    EXPECT_EQ(defaults->stringForKey("zulusername_real"), "Alice Archer");
    EXPECT_EQ(defaults->stringForKey("zulpassword"), std::nullopt);
    // The sign-in readied the conference SDK for the company's conference site, with the site's
    // credentials from the sign-in reply: a join goes through the site.
    TBUIConfModuleKitImpl& conference = ZAVudeRiv::shareInstance().confUIbuiness();
    EXPECT_TRUE(conference.isInitModule());
    EXPECT_FALSE(conference.isSafeMode());
    const TbJoinConfInfo& site = conference.confContext()->confJoinContext().tbjoinConfInfo();
    EXPECT_EQ(site.siteName, company.conferenceSite().siteUrl());
    EXPECT_EQ(site.siteKey, company.conferenceSite().siteUrl());
    EXPECT_EQ(site.sitePwd, company.directory().conferenceSitePassword);
    EXPECT_EQ(LoginModel::sharedInstance()->loginInfo()->video_use(), 1) << "the meetings' screens are offered";
    EXPECT_NE(ZAVudeRiv::shareInstance().confUserlistModuleKit(), nullptr);
    const auto tabs = screens.capture("message-tab");
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(badgeDrawn(*tabs));
    // The list's title shows "Message" once all user information has arrived.
    EXPECT_TRUE(pumpUntil([&] {
        settle(100);
        return UITestDriver::findViewWithText("Message") != nullptr;
    }));

    const std::vector<std::string> names{"message", "contacts", "apps", "me"};
    for (std::size_t tab = 1; tab < names.size(); ++tab) {
        ASSERT_TRUE(tapTab(tab)) << names[tab];
        settle();
        EXPECT_EQ(root().selectedIndex(), tab);
        screens.capture(names[tab] + "-tab");
    }
    // The Me tab shows the user's card from the store.
    EXPECT_NE(UITestDriver::findViewWithText("Alice Archer"), nullptr);
    ASSERT_TRUE(tapTab(0));
    settle();

    // Alice signs in on another phone: this one is told and goes back to the login board.
    testkit::CompanyPeer otherPhone(company.host(), company.port());
    otherPhone.signIn("alice", "demo", company.directory().domain, "4");
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_NOTIFY_USEROUT_DONE()) > 0; }));
    settle(100);
    ASSERT_NE(UITestDriver::findViewWithText("Your account was forced offline by PC"), nullptr);
    screens.capture("forced-out");
    ASSERT_TRUE(UITestDriver::tapText("OK"));
    settle();
    ASSERT_NE(loginBoard(), nullptr);
    EXPECT_EQ(loginBoard()->userNameField()->text(), "alice");
    screens.capture("login-board-after-forced-out");

    // A restart: the app comes up on the first tab and signs in by itself with the saved account.
    AppBoard_iPhone::reset();
    AppDelegate::reset();
    oskit::ui::UIApplication::sharedApplication().reset();
    LoginModel::sharedInstance()->setPassword(std::nullopt);
    LoginModel::sharedInstance()->initData();
    launch();
    EXPECT_EQ(loginBoard(), nullptr);
    awaitSignedInAndSynced(2);
    EXPECT_EQ(loginBoard(), nullptr);
    EXPECT_EQ(root().selectedIndex(), 0u);
    EXPECT_TRUE(XJIM::getInstance().isLogined());
    awaitBadge("1");
    const auto restarted = screens.capture("message-tab-after-restart");
    ASSERT_NE(restarted, nullptr);
    EXPECT_TRUE(badgeDrawn(*restarted));
    EXPECT_GE(screens.written().size(), 8u);
    for (const auto& path : screens.written()) EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
}

TEST_F(AppEndToEndTest, TheAppsTabLoadsItsPageAgainWithATokenOnlyAfterALogOutFromTheSettings)
{
    LoginModel& login = *LoginModel::sharedInstance();
    login.setUserName("alice");
    login.setPassword("demo");
    launch();
    awaitSignedInAndSynced(1);
    ASSERT_TRUE(tapTab(2));
    const auto& apps = root().webBoard();
    ASSERT_NE(apps, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        settle(100);
        return apps->isLoad() && !apps->webView()->isLoading() && apps->token().has_value();
    })) << apps->webView()->URL();
    const std::string token = *apps->token();

    // Without the log-out's mark, nothing is loaded.
    apps->setIsNeedToken(false);
    root().refreshWebBoard();
    EXPECT_FALSE(apps->isNeedToken());

    root().setReloadWebBoard(true);
    root().refreshWebBoard();
    EXPECT_TRUE(apps->isNeedToken());
    ASSERT_TRUE(pumpUntil([&] { return apps->webView()->isLoading(); }));
    ASSERT_TRUE(pumpUntil([&] { return !apps->webView()->isLoading(); }));
    EXPECT_NE(apps->webView()->URL().find("token=" + token), std::string::npos) << apps->webView()->URL();
}

}  // namespace
