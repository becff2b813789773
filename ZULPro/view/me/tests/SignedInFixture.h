#pragma once
// A Me-tab screen of a client signed in to the loopback company over real sockets, as alice
// (password "demo"), with the session saved as the login outcome saves it.
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/LoopbackCompany.h"

class SignedInFixture : public MeScreenFixture {
protected:
    void SetUp() override
    {
        MeScreenFixture::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        ASSERT_TRUE(signIn("demo"));
        auto model = LoginModel::sharedInstance();
        model->setLoginInfo(XJIM::getInstance().loginInfo());
        model->setUserid(XJIM::getInstance().loginInfo()->userID());
        model->setUserName("alice");
        model->setPassword("demo");
        model->saveLoginSettings();
    }

    void TearDown() override
    {
        XJIM::getInstance().exit();
        MeScreenFixture::TearDown();
    }

    bool signIn(const std::string& password)
    {
        const std::size_t before = posted.count(XJActions::ACTION_LOGIN_OK());
        return XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                   "loopback", company.host(), company.port(), "alice", password, "") == XJIM::NO_ERR() &&
               pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > before; });
    }

    oskit::NotificationRecorder posted;
    LoopbackCompany company;
};
