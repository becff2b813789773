#pragma once
// The contact and group screens against the loopback company over real sockets: the company
// runs for each test, and logIn signs the client in as one of its users the way the app does,
// so that the screens work on what the server sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/LoopbackCompany.h"

class LoopbackCompanyFixture : public ContactsBoardFixture {
protected:
    explicit LoopbackCompanyFixture(CompanyDirectory directory = CompanyDirectory::builtIn()) : company(std::move(directory)) {}
    LoopbackCompanyFixture(CompanyDirectory directory, std::filesystem::path filesFolder)
        : company(std::move(directory), std::move(filesFolder))
    {
    }

    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
    }

    void TearDown() override
    {
        XJIM::getInstance().exit();
        ContactsBoardFixture::TearDown();
    }

    // Logs in as `account` (password "demo"), waits until `stored` holds when given (the sync
    // has stored what the test needs), then makes `userID` the app's signed-in user with the
    // login the server answered.
    void logIn(const std::string& account, const std::string& userID, const std::function<bool()>& stored = {})
    {
        const auto& directory = company.directory();
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                      directory.domain, company.host(), company.port(), account, "demo", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
        if (stored) {
            ASSERT_TRUE(runUntil(stored));
        }
        signInAs(userID, directory.domain);
        LoginModel::sharedInstance()->setLoginInfo(XJIM::getInstance().loginInfo());
    }

    // Lets virtual time pass in small steps, pumping the sockets, until `done` holds.
    bool runUntil(const std::function<bool()>& done)
    {
        return sessiontest::pumpUntil([&] {
            advance(20);
            return done();
        });
    }

    LoopbackCompany company;
    oskit::NotificationRecorder posted;
};
