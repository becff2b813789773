// The app shell without a server: launch steps, the first screen, the badge, the session alerts,
// failures outside the login screen, network changes, the background keep-alive and login links.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZULPro/app/PushRegistration.h"
#include "ZULPro/app/tests/AppShellFixture.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/ContantsBoard_iPhone.h"
#include "ZULPro/view/login/LoginBoard_iPhone.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/keyboard/ExpressionChatInputBoard.h"
#include "oskit/board/BoardReachability.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/security/Keychain.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITabBarItem.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"

namespace {

using oskit::NotificationCenter;
using oskit::UserDefaults;

// A badge that was not set and one that was cleared both read as "", so the callers can compare
// plain strings.
std::string tabBadge()
{
    return AppBoard_iPhone::sharedInstance()->viewControllers().front()->tabBarItem()->badgeValue().value_or("");
}

// Looks at the controller the root itself presents, not at the topmost one. The cast gives null
// both when nothing is presented and when something other than an alert is, such as the login
// stack. The pointer is borrowed and does not keep the alert alive.
const oskit::ui::UIAlertController* shownAlert()
{
    return dynamic_cast<const oskit::ui::UIAlertController*>(AppBoard_iPhone::sharedInstance()->presentedViewController().get());
}

}  // namespace

// Some of the tests below call TearDown and SetUp by hand between their cases, so that a case
// launches into a reset shell. The SetUp after the last case leaves the fixture ready for the
// TearDown that gtest runs itself.
class AppShellTest : public AppShellFixture {};

// The name and the password must both be there and not empty for the tabs to stay uncovered. With
// "ann" and "secret" nothing is presented; with "ann" and an empty password the login stack comes
// up over the same four tabs.
TEST_F(AppShellTest, TheFirstScreenIsTheFirstTabOnlyWithASavedNameAndPassword)
{
    // nullopt stands for a value that is not there, "" for one that is there but empty. Both have
    // to lead to the login board.
    struct Case {
        std::optional<std::string> name, password;
        bool loginBoard;
    };
    for (const Case& c : {Case{"ann", "secret", false}, Case{"ann", "", true}, Case{"ann", std::nullopt, true},
                          Case{std::nullopt, "secret", true}}) {
        // Writes a complete account, server address included, and the two lines below then replace
        // the name and password by those of the case. It also opens a new socket, which the
        // TearDown at the end of the round closes.
        saveAccount();
        LoginModel::sharedInstance()->setUserName(c.name);
        LoginModel::sharedInstance()->setPassword(c.password);
        launch();
        EXPECT_EQ(presentedStackName(), c.loginBoard ? LOGIN_BOARD : "")
            << c.name.value_or("-") << "/" << c.password.value_or("-");
        EXPECT_EQ(root().selectedIndex(), 0u);
        ASSERT_EQ(root().viewControllers().size(), 4u);
        std::vector<std::string> titles;
        for (const auto& tab : root().viewControllers()) titles.push_back(tab->tabBarItem()->title());
        EXPECT_THAT(titles, testing::ElementsAre("Message", "Contacts", "Apps", "Me"));
        EXPECT_EQ(root().viewControllers()[3]->tabBarItem()->tag(), 3);
        TearDown();
        SetUp();
    }
}

// Launches twice with a reset of the shell in between. The identifier read from the keychain after
// the first launch must be the one in the user defaults after the second, so a launch that made a
// fresh one would fail here.
TEST_F(AppShellTest, LaunchRegistersWithTheMessagingLayerUnderOneLastingDeviceIdentifier)
{
    launch();
    auto defaults = UserDefaults::standard();
    const auto identifier = oskit::Keychain::passwordForService_account(PushRegistration::DEVICE_UUID_SERVICE,
                                                                        PushRegistration::DEVICE_UUID_ACCOUNT);
    ASSERT_TRUE(identifier.has_value());
    // The text form of a UUID: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(identifier->size(), 36u);
    EXPECT_EQ(defaults->stringForKey("IMSDK_deviceUUID"), identifier);
    // The expected values come from the build's own dictionary rather than from literals, so a new
    // version number does not break the test.
    const Json::Value build = AppInfo::dictionary();
    EXPECT_EQ(defaults->stringForKey("IMSDK_appID"), build["CFBundleIdentifier"].asString());
    EXPECT_EQ(defaults->stringForKey("IMSDK_clientVer"), build["CFBundleShortVersionString"].asString());
    EXPECT_EQ(defaults->integerForKey("IMSDK_pushMode"), 0);
    const auto& crashes = oskit::device::CrashReporter::shared();
    EXPECT_TRUE(crashes.isStarted());
    EXPECT_TRUE(crashes.config().unexpectedTerminationDetection);
    EXPECT_EQ(crashes.userValues().at("Process"), "ZULPro");
    EXPECT_EQ(crashes.userIdentifier(), "User: " + oskit::device::UIDevice::currentDevice().name());
    EXPECT_EQ(oskit::ui::UIApplication::sharedApplication().keyWindow()->rootViewController(),
              AppBoard_iPhone::sharedInstance());
    // The meeting screens' conference glue is made at launch.
    EXPECT_NE(AppDelegate::current()->confWithVc(), nullptr);

    TearDown();
    SetUp();
    launch();
    EXPECT_EQ(defaults->stringForKey("IMSDK_deviceUUID"), identifier);
}

// Sets the login's answer directly in the model and calls initZAVudeRIV by hand, so no server is
// needed. The incomplete answers go first: the conference kit is a shared object that this test
// does not set back, and once it is initialised the checks for "not initialised" could not hold.
TEST_F(AppShellTest, TheConferenceSdkIsReadiedOnlyForALoginThatNamesTheSiteAndItsPassword)
{
    launch();
    TBUIConfModuleKitImpl& conference = ZAVudeRiv::shareInstance().confUIbuiness();
    // Builds a login answer with just these two fields set, makes it the current one and lets the
    // root board act on it.
    auto signedInWith = [](std::optional<std::string> key, std::optional<std::string> password) {
        auto info = std::make_shared<XJLoginInfo>();
        info->setVideo_tq_key(std::move(key));
        info->setVideo_tq_pwd(std::move(password));
        LoginModel::sharedInstance()->setLoginInfo(info);
        AppBoard_iPhone::sharedInstance()->initZAVudeRIV();
    };
    // One half missing, one half empty, or both missing: an empty string counts the same as no
    // value.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> withoutSite = {
        {std::nullopt, std::nullopt}, {"127.0.0.1:8080", std::nullopt}, {std::nullopt, "secret"}, {"", "secret"},
        {"127.0.0.1:8080", ""}};
    for (const auto& [key, password] : withoutSite) {
        signedInWith(key, password);
        EXPECT_FALSE(conference.isInitModule()) << key.value_or("(none)") << " " << password.value_or("(none)");
    }
    signedInWith("127.0.0.1:8080", "secret");
    ASSERT_TRUE(conference.isInitModule());
    EXPECT_FALSE(conference.isSafeMode());
    // The one key of the login answer ends up as both the site's name and its key; the password
    // goes to a field of its own.
    const TbJoinConfInfo& site = conference.confContext()->confJoinContext().tbjoinConfInfo();
    EXPECT_EQ(site.siteName, "127.0.0.1:8080");
    EXPECT_EQ(site.siteKey, "127.0.0.1:8080");
    EXPECT_EQ(site.sitePwd, "secret");
}

// The panel's maker gives null before the launch and an expression board after it, which shows
// that the launch is what connects the two. The first check therefore has to stay above launch().
TEST_F(AppShellTest, ChatInputPanelsGetTheEmoticonKeyboardsAsTheirBoard)
{
    EXPECT_EQ(ChatInputEmoticonBoard::make({{0, 0}, {375, 216}}, {}), nullptr);
    launch();
    const auto board = ChatInputEmoticonBoard::make({{0, 0}, {375, 216}}, {});
    EXPECT_NE(std::dynamic_pointer_cast<ExpressionChatInputBoard>(board), nullptr);
}

// The major version picks one of three ways to ask: 7.1 uses the notification types, 9.3 the
// settings, 10.0 and 12.0 the authorization. Comparing whole lists also proves that the chosen way
// is used once and the other two not at all.
TEST_F(AppShellTest, PushRegistrationFollowsTheSystemVersion)
{
    using oskit::device::RemoteNotifications;
    const unsigned all = 7;  // badge, sound and alert
    for (const char* version : {"7.1", "9.3", "10.0", "12.0"}) {
        // Has to be set before the launch, which asks for permission on its way. TearDown resets
        // the device, so it is set again for the next version.
        oskit::device::UIDevice::currentDevice().setSystemVersion(version);
        launch();
        const RemoteNotifications& push = RemoteNotifications::shared();
        const bool old = std::string(version) == "7.1";
        const bool settings = std::string(version) == "9.3";
        EXPECT_EQ(push.remoteNotificationTypesRequests(), old ? std::vector<unsigned>{all} : std::vector<unsigned>{})
            << version;
        EXPECT_EQ(push.settingsRequests(), settings ? std::vector<unsigned>{all} : std::vector<unsigned>{}) << version;
        EXPECT_EQ(push.authorizationRequests(), !old && !settings ? std::vector<unsigned>{all} : std::vector<unsigned>{})
            << version;
        // A separate registration call goes with the two newer ways; on 7.1 the count stays 0.
        EXPECT_EQ(push.registrationCount(), old ? 0 : 1) << version;
        TearDown();
        SetUp();
    }
}

TEST_F(AppShellTest, TheDeviceTokenIsKeptAsHexadecimalDigitsAndEmptiedByAFailure)
{
    launch();
    auto& push = oskit::device::RemoteNotifications::shared();
    // The nine bytes must become eighteen digits. 0x01 shows that a leading zero is kept, and the
    // bytes from 0x89 up show that a negative char is not widened to more than two digits. The
    // length is passed so that the string holds exactly these bytes.
    push.deliverDeviceToken(std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF\xFF", 9));
    settle();
    EXPECT_EQ(UserDefaults::standard()->stringForKey(AppDelegate::DEVICE_TOKEN_KEY), "0123456789abcdefff");
    push.failRegistration(oskit::ui::NSError{"push", 3000, "no service"});
    settle();
    EXPECT_EQ(UserDefaults::standard()->stringForKey(AppDelegate::DEVICE_TOKEN_KEY), "");
}

// The notification carries no count; the board takes it from the application's icon number, which
// is therefore set first. The tab changes 10 ms after the notification: at 9 ms it still shows the
// previous text, one millisecond later the new one.
TEST_F(AppShellTest, TheUnreadBadgeShowsUpTo99ThenCapsAt99Plus)
{
    launch();
    // The order matters, as each text is also the "before" of the next case. 99 and 100 are the
    // two sides of the cap, and the closing 0 shows that a badge already on the tab is taken away.
    const std::vector<std::pair<long, std::string>> cases{{1, "1"}, {99, "99"}, {100, "99+"}, {250, "99+"}, {0, ""}};
    std::string before;
    for (const auto& [count, shown] : cases) {
        oskit::ui::UIApplication::sharedApplication().setApplicationIconBadgeNumber(count);
        NotificationCenter::defaultCenter().post(AppBoard_iPhone::BADGE_CHANGE());
        settle(9);
        EXPECT_EQ(tabBadge(), before) << "10 ms later";
        settle(1);
        EXPECT_EQ(tabBadge(), shown) << count;
        before = shown;
    }
    EXPECT_EQ(AppBoard_iPhone::BADGE_CHANGE(), "notify.AppBoard_iPhone.BADGE_CHANGE");
}

// chatToUser gets nothing but an ID, so the name "Bo" in the conversation can only have come from
// the contact stored in the local database beforehand.
TEST_F(AppShellTest, AChatALinkNamesComesOverWhateverIsShownInTheAppsBar)
{
    saveAccount();
    launch();
    ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "ann.db").string()));
    XJUser bo;
    bo.setID("u2");
    bo.setName("Bo");
    XJDataHelper::addUser(bo);
    // Follows the chain of presented controllers to its end, since the chat has to be presented by
    // the last one, not by the root if that is already covered.
    oskit::ui::UIViewController* shown = &root();
    while (shown->presentedViewController()) shown = shown->presentedViewController().get();

    root().chatToUser("u2");
    // Read without settling first: the chat must be presented by the time chatToUser returns.
    const auto* stack = dynamic_cast<oskit::board::BoardStack*>(shown->presentedViewController().get());
    ASSERT_NE(stack, nullptr) << "the chat is presented over what was shown";
    ASSERT_EQ(stack->boards().size(), 1u);
    const auto* chat = dynamic_cast<ChatDetailBoard_iPhone*>(stack->boards().front().get());
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->conversation(), nullptr);
    EXPECT_EQ(chat->conversation()->ID(), "u2");
    EXPECT_EQ(chat->conversation()->name(), "Bo");
    EXPECT_EQ(stack->navigationBar()->barTintColor(), AppLook::blueColor());
}

TEST_F(AppShellTest, TheLoginBoardIsPresentedOnceAndForgetsTheLinkedUser)
{
    auto app = launch();
    ASSERT_EQ(presentedStackName(), LOGIN_BOARD);
    // Kept as an address, because a second login stack would have the same name and could not be
    // told apart by presentedStackName().
    const auto* first = root().presentedViewController().get();
    // Set while the login board is already up. showLoginBoard() must forget the linked user even
    // when it has nothing new to present.
    app->setTargetUserID("10002");
    root().showLoginBoard();
    settle();
    EXPECT_EQ(root().presentedViewController().get(), first);
    EXPECT_EQ(app->targetUserID(), "");
}

// The notification is followed by an alert after 100 ms, and the login board comes once its OK is
// tapped. The object sent along picks the text: empty gives the general message, "signed in on PC"
// the one that names the PC.
TEST_F(AppShellTest, AForcedLogOutOrAPasswordChangedElsewhereEndsInTheLoginBoard)
{
    struct Case {
        std::string action;
        std::any object;
        std::string message;
        long tag;
    };
    const std::vector<Case> cases{
        {XJActions::ACTION_NOTIFY_USEROUT_DONE(), std::string(), "Your account is logged in on other devices", 100},
        {XJActions::ACTION_NOTIFY_USEROUT_DONE(), std::string("signed in on PC"), "Your account was forced offline by PC", 100},
        {XJActions::ACTION_NOTIFY_PLATFORM_USERPWD(), {}, "Your password has been modified on other devices", 101},
    };
    for (const Case& c : cases) {
        saveAccount();
        launch();
        // With the login board up from the start, finding it at the end would prove nothing, which
        // is why an account is saved before the launch.
        ASSERT_EQ(presentedStackName(), "");
        NotificationCenter::defaultCenter().post(c.action, c.object);
        // 99 ms and then 1 ms more pin the delay to exactly 100 ms on the virtual clock.
        settle(99);
        EXPECT_EQ(shownAlert(), nullptr) << "100 ms later";
        settle(1);
        ASSERT_NE(shownAlert(), nullptr) << c.message;
        EXPECT_EQ(shownAlert()->alertTitle(), "Prompt");
        EXPECT_EQ(shownAlert()->message(), c.message);
        ASSERT_TRUE(oskit::ui::UITestDriver::tapText("OK"));
        settle();
        EXPECT_EQ(presentedStackName(), LOGIN_BOARD) << c.message;
        // The saved account stays, so the login screen offers it again.
        EXPECT_EQ(LoginModel::sharedInstance()->userName(), "ann");
        TearDown();
        SetUp();
    }
}

TEST_F(AppShellTest, ALoginFailureOutsideTheLoginScreenShowsItsTextThenTheLoginBoard)
{
    saveAccount();
    launch();
    // The code travels as text, "-1", inside the notification's map, while the lookup of its
    // message below takes the number.
    const std::map<std::string, std::any> failure{{"IMSDK_ERRORCODE", std::string("-1")}};
    NotificationCenter::defaultCenter().post(XJActions::ACTION_LOGIN_FAILED(), failure);
    // Nothing may cover the tabs at 199 ms; at 200 ms the tip is there, and the login board
    // follows within the next second.
    settle(199);
    EXPECT_EQ(presentedStackName(), "");
    settle(1);
    const auto tip = oskit::ui::UITipsView::currentInView(*root().view());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->kind(), oskit::ui::UITipsKind::failure);
    EXPECT_EQ(tip->text(), ZODUtility::getErrorMsgByCode(-1));
    // The line above would still hold if the message table changed along with the board; this
    // literal pins the wording itself.
    EXPECT_EQ(tip->text(), "Log in timeout");
    settle();
    EXPECT_EQ(presentedStackName(), LOGIN_BOARD);

    // Up on the screen, the login board shows its own failures and stays.
    const auto* loginStack = root().presentedViewController().get();
    NotificationCenter::defaultCenter().post(XJActions::ACTION_LOGIN_FAILED(), failure);
    settle();
    EXPECT_EQ(root().presentedViewController().get(), loginStack);
}

// A change puts the reconnection off to 500 ms after itself. The ten changes fall at 0, 40 and so
// on up to 360 ms; the check at 859 ms still finds the call waiting, though 500 ms after the first
// change are long past, and at 860 ms it has left the queue.
TEST_F(AppShellTest, ABurstOfNetworkChangesLeadsToOneReconnectionAfterTheLast)
{
    saveAccount();
    launch();
    const std::string changed = oskit::board::BoardReachability::REACHABILITY_CHANGED();
    for (int i = 0; i < 10; ++i) {
        NotificationCenter::defaultCenter().post(changed);
        settle(40);
    }
    // The last change came 40 ms ago.
    settle(459);
    EXPECT_TRUE(oskit::MainQueue::hasPerform(&root(), "reConnectServer"));
    settle(1);
    EXPECT_FALSE(oskit::MainQueue::hasPerform(&root(), "reConnectServer"));

    // With the login board up, a change must not plan a reconnection at all, so the queue is
    // checked right after the post, without moving the clock.
    root().showLoginBoard();
    settle();
    NotificationCenter::defaultCenter().post(changed);
    EXPECT_FALSE(oskit::MainQueue::hasPerform(&root(), "reConnectServer"));
}

// The result is server time minus device time in milliseconds. The device stands at 00:00:05, so a
// server at 00:00:00 gives -5000 and one at 00:01:05 gives 60000, whatever the local time zone is.
TEST_F(AppShellTest, TheClockDifferenceReadsTheServerTimeAsUtc)
{
    const std::int64_t device = 1'704'067'205'000;  // 2024-01-01 00:00:05 UTC
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York", "Europe/Berlin"}) {
        // tzset() makes the C library take up the new TZ value, so a conversion that went through
        // local time would give a different result per zone.
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(AppBoard_iPhone::clockDifference("2024-01-01 00:00:00", device), -5000) << zone;
        EXPECT_EQ(AppBoard_iPhone::clockDifference("2024-01-01 00:01:05", device), 60000) << zone;
        // The night summer time starts in Berlin: no hour lost.
        EXPECT_EQ(AppBoard_iPhone::clockDifference("2024-03-31 02:30:00", 1'711'852'200'000), 0) << zone;
    }
    // Empty, without a time, with a "T" in place of the space, and with text after the time: these
    // give no value, which callers can tell from a difference of 0.
    for (const char* text : {"", "2024-01-01", "2024-01-01T00:00:00", "2024-01-01 00:00:00 extra"}) {
        EXPECT_EQ(AppBoard_iPhone::clockDifference(text, device), std::nullopt) << text;
    }
}

// Two rounds in one launch: first the app comes back after 3 s, then it stays away until its time
// is used up. The begun and ended lists run on over both, which is why the second round expects
// two ended tasks.
TEST_F(AppShellTest, TheBackgroundTaskEndsOnceWhetherTheAppReturnsOrTheTimeRunsOut)
{
    using oskit::device::BackgroundTasks;
    auto app = launch();
    oskit::device::AppLifeCycle::sendToBackground();
    settle(3000);
    ASSERT_NE(app->bgTask(), oskit::device::UIBackgroundTaskInvalid);
    oskit::device::AppLifeCycle::bringToForeground();
    // Runs what is due now without moving the clock, so the task has to end on the return itself
    // and not at a later check.
    settle(0);
    EXPECT_EQ(app->bgTask(), oskit::device::UIBackgroundTaskInvalid);
    // Long enough for checks left over from the background to run. Equal lists then show that none
    // of them ended the task a second time or began another.
    settle(20000);
    EXPECT_EQ(BackgroundTasks::shared().begunTasks().size(), 1u);
    EXPECT_EQ(BackgroundTasks::shared().endedTasks(), BackgroundTasks::shared().begunTasks());

    // Granted 12 s: the checks at 5 and 10 s find time left; the task ends when it runs out.
    BackgroundTasks::shared().setBackgroundTimeAllowed(12);
    oskit::device::AppLifeCycle::sendToBackground();
    // At 11 s both checks have passed and the task still runs; 5 s more bring the clock to 16 s,
    // beyond the 12 s granted.
    settle(11000);
    EXPECT_NE(app->bgTask(), oskit::device::UIBackgroundTaskInvalid);
    settle(5000);
    EXPECT_EQ(app->bgTask(), oskit::device::UIBackgroundTaskInvalid);
    EXPECT_EQ(BackgroundTasks::shared().endedTasks().size(), 2u);
    EXPECT_TRUE(BackgroundTasks::shared().runningTasks().empty());
}

// A saved server but no account is set up, then two links are opened: one that asks for no login
// and one that names a user and another server. The second may fill in the form and nothing more.
TEST_F(AppShellTest, ALoginLinkFillsTheLoginScreenButNeitherSavesTheServerNorSignsIn)
{
    auto defaults = UserDefaults::standard();
    defaults->setString("zulserver_ip", "10.1.1.1");
    defaults->setString("zulserver_port", "6661");
    defaults->setString("zuldomain", "corp");
    auto app = launch();
    // Made after the launch, so that it counts just what the links cause.
    oskit::NotificationRecorder posted;

    oskit::device::AppLifeCycle::openURL("zulpro://open", "com.other.app");
    settle();
    EXPECT_FALSE(app->loginFromOtherApp());

    // "%41" would decode to "A", which shows whether the password is taken literally. The last
    // piece has no "=" and must not keep the ones before it from being read.
    oskit::device::AppLifeCycle::openURL(
        "zulpro://login?accout=bob&password=p%41ss&domain=evil&ip=203.0.113.9&port=7000&userid=10002&x?ignored",
        "com.other.app");
    settle();
    // Both links are answered with true, also the one that leaves the login fields alone.
    EXPECT_THAT(oskit::device::AppLifeCycle::openURLAnswers(), testing::ElementsAre(true, true));
    EXPECT_TRUE(app->loginFromOtherApp());
    // showLoginBoard() empties this value, so finding it here shows that handling the link does
    // not clear it again once it is set.
    EXPECT_EQ(app->targetUserID(), "10002");
    ASSERT_EQ(presentedStackName(), LOGIN_BOARD);
    auto* stack = dynamic_cast<oskit::board::BoardStack*>(root().presentedViewController().get());
    auto* board = dynamic_cast<LoginBoard_iPhone*>(stack->boards().front().get());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->userNameField()->text(), "bob");
    EXPECT_EQ(board->passWordField()->text(), "p%41ss");  // as it stands
    // The board asks the user about the server the link names; nothing is saved or sent before.
    const auto* question = dynamic_cast<const oskit::ui::UIAlertController*>(
        oskit::ui::UIApplication::sharedApplication().keyWindow()->topmostViewController());
    ASSERT_NE(question, nullptr);
    EXPECT_THAT(question->message().value_or(""), testing::HasSubstr("203.0.113.9"));
    EXPECT_EQ(defaults->stringForKey("zulserver_ip"), "10.1.1.1");
    EXPECT_EQ(defaults->stringForKey("zulserver_port"), "6661");
    EXPECT_EQ(defaults->stringForKey("zuldomain"), "corp");
    // The model is checked as well as the user defaults, since a server changed in memory alone
    // would already be used by the next login.
    EXPECT_EQ(LoginModel::sharedInstance()->server_ip(), "10.1.1.1");
    EXPECT_EQ(posted.count(XJActions::ACTION_CONNECTING()), 0u);
    EXPECT_FALSE(XJIM::getInstance().isLogined());
}

// Each search is first checked to be open and then to be closed by a tap on another tab; without
// the first check the second could pass for nothing.
TEST_F(AppShellTest, LeavingATabClosesTheSearchOfTheConversationListOrTheContactsBoard)
{
    saveAccount();
    LoginModel::sharedInstance()->setUserName(std::string("ann"));
    LoginModel::sharedInstance()->setPassword(std::string("secret"));
    launch();
    // Taps the middle of the tab's slot through the bar's own handling instead of setting the
    // selected index, so that whatever a user's tap sets off takes place too.
    auto tapTab = [](std::size_t index) {
        const auto& bar = root().tabBar();
        CGRect slot = bar->frameForItemAtIndex(index);
        bar->handleTap({slot.origin.x + slot.size.width / 2, slot.origin.y + slot.size.height / 2});
        settle(1);
    };
    auto topOf = [](std::size_t tab) {
        auto* stack = dynamic_cast<oskit::ui::UINavigationController*>(root().viewControllers().at(tab).get());
        return stack->topViewController();
    };

    auto* chats = dynamic_cast<ChatBoard_iPhone*>(topOf(0));
    ASSERT_NE(chats, nullptr);
    // Calls the search bar's callback directly, as if the user had begun to type, so no keyboard
    // or focus is needed.
    chats->searchBarTextDidBeginEditing(*chats->searchBar());
    settle(1);
    ASSERT_NE(chats->searchNavigationController(), nullptr);
    tapTab(1);
    EXPECT_EQ(root().selectedIndex(), 1u);
    EXPECT_EQ(chats->searchNavigationController(), nullptr) << "the conversation list's search stays open";

    // Fetched while the contacts tab is the selected one; the tap on tab 3 below is then what
    // leaves it.
    auto* contacts = dynamic_cast<ContantsBoard_iPhone*>(topOf(1));
    ASSERT_NE(contacts, nullptr);
    contacts->searchBarTextDidBeginEditing(*contacts->searchController()->searchBar());
    ASSERT_TRUE(contacts->searchController()->isActive());
    tapTab(3);
    EXPECT_EQ(root().selectedIndex(), 3u);
    EXPECT_FALSE(contacts->searchController()->isActive()) << "the contacts board's search stays open";
}
