#pragma once
// The chat screen signed in on the loopback company over real sockets: alice ("10001") with bob
// ("10002") among her stored users.

#include <functional>
#include <string>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/net/Reachability.h"
#include "servers/LoopbackCompany.h"

class CompanyChatFixture : public ChatScreenFixture {
protected:
    static constexpr const char* kAlice = "10001";
    static constexpr const char* kBob = "10002";

    void SetUp() override
    {
        ChatScreenFixture::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                      company.directory().domain, company.host(), company.port(), "alice", "demo", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
        // Messages carry their sender once the organisation is read.
        ASSERT_TRUE(runUntil([&] { return XJIM::getInstance().mySelf() != nullptr; }));
        signInAs(kAlice, company.directory().domain);
        storeUser(kBob, "Bob Baker");
        storeUser(kAlice, "Alice Archer");
    }

    void TearDown() override
    {
        oskit::Reachability::shared().injectStatus(std::nullopt);
        XJIM::getInstance().exit();
        ChatScreenFixture::TearDown();
    }

    // Runs the app, its virtual clock moving, until `done` holds (bounded in real time).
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
