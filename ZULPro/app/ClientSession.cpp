#include "ZULPro/app/ClientSession.h"

#include <chrono>
#include <cstdio>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/app/FirstNotification.h"

namespace {

constexpr auto signInBound = std::chrono::seconds(20);
constexpr auto syncBound = std::chrono::seconds(20);

}  // namespace

bool ClientSession::signIn(const Company& company) {
    std::printf("signing in to %s:%u as %s@%s\n", company.host.c_str(), company.port, company.account.c_str(),
                company.domain.c_str());
    XJIM& im = XJIM::getInstance();
    const int64_t started = im.loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
        company.domain, company.host, company.port, company.account, company.password, "");
    if (started != XJIM::NO_ERR()) {
        std::printf("sign-in refused: result %lld\n", static_cast<long long>(started));
        return false;
    }
    const std::string outcome = FirstNotification::await(
        {XJActions::ACTION_LOGIN_OK(), XJActions::ACTION_LOGIN_FAILED(), XJActions::ACTION_CONNECT_FAILED()}, signInBound);
    if (outcome != XJActions::ACTION_LOGIN_OK()) {
        std::printf("sign-in failed: %s\n", outcome.empty() ? "no answer" : outcome.c_str());
        return false;
    }
    auto info = im.loginInfo();
    std::printf("signed in: user %s (%s), server id %s\n", info->userID().value_or("").c_str(),
                info->userName().value_or("").c_str(), info->SSID().value_or("").c_str());
    return true;
}

bool ClientSession::awaitOrganisation() {
    std::printf("syncing the organisation\n");
    if (!XJIM::getInstance().isOnline()) {
        std::printf("organisation: not online\n");
        return false;
    }
    const std::string outcome =
        FirstNotification::await({XJActions::ACITON_GET_ENTIRE_ORG_DONE(), XJActions::ACTION_CONNECT_FAILED()}, syncBound);
    if (outcome != XJActions::ACITON_GET_ENTIRE_ORG_DONE()) {
        std::printf("organisation: %s\n", outcome.empty() ? "no answer" : "connection lost");
        return false;
    }
    std::printf("organisation: %zu units, %zu users stored\n", XJDataHelper::getAllOrg().size(),
                XJDataHelper::getAllUsers().size());
    return true;
}

bool ClientSession::signOut() {
    XJIM::getInstance().logout();
    const bool signedOut =
        FirstNotification::await({XJActions::ACTION_LOGOUT_OK_DONE()}, signInBound) == XJActions::ACTION_LOGOUT_OK_DONE();
    std::printf("%s\n", signedOut ? "signed out" : "sign-out not confirmed");
    return signedOut;
}

void ClientSession::end() {
    XJIM::getInstance().exit();
}
