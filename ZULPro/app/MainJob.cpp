#include "ZULPro/app/MainJob.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJLog.h"
#include "ZULPro/app/FirstNotification.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/UserDefaults.h"
#include "servers/messaging/LoopbackCompanyServer.h"

namespace {

const char* const launchCountKey = "zullaunch_count";
constexpr auto signInBound = std::chrono::seconds(20);

}  // namespace

// The saved company server, when one is set.
bool MainJob::savedCompany(Company& company)
{
    auto defaults = oskit::UserDefaults::standard();
    auto host = defaults->stringForKey("zulserver_ip");
    if (!host || host->empty()) {
        return false;
    }
    company.host = *host;
    company.port = static_cast<uint16_t>(oskit::NumberText::intValue(defaults->stringForKey("zulserver_port").value_or("6661")));
    company.domain = defaults->stringForKey("zuldomain").value_or("");
    company.account = defaults->stringForKey("zulusername").value_or("");
    company.password = defaults->stringForKey("zulpassword").value_or("");
    return true;
}

int64_t MainJob::countLaunch()
{
    auto defaults = oskit::UserDefaults::standard();
    const std::int64_t launches = defaults->integerForKey(launchCountKey) + 1;
    defaults->setInteger(launchCountKey, launches);
    defaults->synchronize();
    return launches;
}

int MainJob::run()
{
    using namespace oskit;

    if (!AppFolders::createStandardFolders()) {
        std::fprintf(stderr, "cannot create the app folders under %s\n", AppFolders::home().c_str());
        return 1;
    }
    const int64_t launches = countLaunch();
    // As at the end of the app's start-up: the messaging layer's debug log goes quiet.
    XJLog::LOG_DEBUG(false);
    std::printf("ZULPro client, launch %lld, home %s\n", static_cast<long long>(launches), AppFolders::home().c_str());

    std::unique_ptr<testkit::LoopbackCompanyServer> loopback;
    Company company;
    if (!savedCompany(company)) {
        loopback = std::make_unique<testkit::LoopbackCompanyServer>();
        loopback->start();
        company = {testkit::LoopbackCompanyServer::DOMAIN, loopback->host(), loopback->port(), "demo", "demo"};
        std::printf("no company server set: using the loopback messaging server\n");
    }
    std::printf("signing in to %s:%u as %s@%s\n", company.host.c_str(), company.port, company.account.c_str(),
                company.domain.c_str());

    XJIM& im = XJIM::getInstance();
    const int64_t started = im.loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
        company.domain, company.host, company.port, company.account, company.password, "");
    if (started != XJIM::NO_ERR()) {
        std::printf("sign-in refused: result %lld\n", static_cast<long long>(started));
        return 1;
    }
    const std::string outcome = FirstNotification::await(
        {XJActions::ACTION_LOGIN_OK(), XJActions::ACTION_LOGIN_FAILED(), XJActions::ACTION_CONNECT_FAILED()}, signInBound);
    if (outcome != XJActions::ACTION_LOGIN_OK()) {
        std::printf("sign-in failed: %s\n", outcome.empty() ? "no answer" : outcome.c_str());
        im.exit();
        return 1;
    }
    auto info = im.loginInfo();
    std::printf("signed in: user %s (%s), server id %s\n", info->userID().value_or("").c_str(),
                info->userName().value_or("").c_str(), info->SSID().value_or("").c_str());

    im.logout();
    const bool signedOut =
        FirstNotification::await({XJActions::ACTION_LOGOUT_OK_DONE()}, signInBound) == XJActions::ACTION_LOGOUT_OK_DONE();
    std::printf("%s\n", signedOut ? "signed out" : "sign-out not confirmed");
    im.exit();
    return signedOut ? 0 : 1;
}
