#include "ZULPro/app/AppLoginSession.h"

#include <chrono>
#include <cstdio>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/AppDelegate.h"
#include "ZULPro/app/AppWait.h"
#include "ZULPro/app/LoginScreen.h"
#include "ZULPro/app/TerminalText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UITestDriver.h"

// Named after the file: the app's sources are compiled together in batches.
namespace app_login_session {

using oskit::ui::UITestDriver;

// The launch, or a sign-in with its organisation sync, on a loaded machine.
constexpr std::chrono::seconds appSignInBound{90};

bool await(const std::function<bool()>& done)
{
    return AppWait::until(done, appSignInBound);
}

}  // namespace app_login_session

using namespace app_login_session;

AppLoginSession::~AppLoginSession()
{
    if (!launched_) return;
    XJIM::getInstance().exit();
    AppBoard_iPhone::reset();
    AppDelegate::reset();
    oskit::ui::UIApplication::sharedApplication().reset();
}

bool AppLoginSession::signIn(const ClientSession::Company& company)
{
    std::printf("signing in to %s:%u as %s@%s on the login board\n", TerminalText::shown(company.host).c_str(),
                company.port, TerminalText::shown(company.account).c_str(), TerminalText::shown(company.domain).c_str());
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString("zuldomain", company.domain);
    defaults->setString("zulserver_ip", company.host);
    defaults->setString("zulserver_port", std::to_string(company.port));
    defaults->synchronize();
    AppDelegate::launch();
    launched_ = true;
    if (!await([] { return LoginScreen::shown() != nullptr; })) {
        std::printf("sign-in failed: the login board did not show\n");
        return false;
    }
    oskit::NotificationRecorder synced(XJActions::ACITON_GET_ENTIRE_ORG_DONE());
    if (!LoginScreen::typeAccount(*LoginScreen::shown(), company.account, company.password) ||
        !UITestDriver::tapText("Login")) {
        std::printf("sign-in failed: the login board took no account\n");
        return false;
    }
    const bool signedIn = await([&] {
        return !AppBoard_iPhone::sharedInstance()->presentedViewController() &&
               synced.count(XJActions::ACITON_GET_ENTIRE_ORG_DONE()) > 0;
    });
    const auto info = XJIM::getInstance().loginInfo();
    if (!signedIn || !info) {
        std::printf("sign-in failed: the app did not sign in and sync the organisation\n");
        return false;
    }
    std::printf("signed in: user %s (%s), server id %s; organisation: %zu users stored\n",
                TerminalText::shown(info->userID().value_or("")).c_str(),
                TerminalText::shown(info->userName().value_or("")).c_str(),
                TerminalText::shown(info->SSID().value_or("")).c_str(), XJDataHelper::getAllUsers().size());
    return true;
}

bool AppLoginSession::signOut()
{
    return ClientSession().signOut();
}
