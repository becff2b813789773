#pragma once
// The chat screen signed in to a company over real sockets; on the loopback company, alice
// ("10001") with bob ("10002") among her stored users.

#include <functional>
#include <set>
#include <string>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/net/Reachability.h"
#include "servers/LoopbackCompany.h"

// The team group of the loopback company's directory.
inline constexpr const char* kGroup = "g200";

// The chat screen of an account signed in to a company over real sockets.
class SignedInChatFixture : public ChatScreenFixture {
protected:
    void TearDown() override
    {
        oskit::Reachability::shared().injectStatus(std::nullopt);
        XJIM::getInstance().exit();
        ChatScreenFixture::TearDown();
    }

    // Signs the account in and waits until its own record is read from the organisation.
    void signInTo(const std::string& host, uint16_t port, const std::string& domain, const std::string& account,
                  const std::string& userID)
    {
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(domain, host, port,
                                                                                                  account, "demo", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
        // Messages carry their sender once the organisation is read.
        ASSERT_TRUE(runUntil([&] { return XJIM::getInstance().mySelf() != nullptr; }));
        signInAs(userID, domain);
    }

    // Runs the app, its virtual clock moving, until `done` holds (bounded in real time).
    bool runUntil(const std::function<bool()>& done)
    {
        return sessiontest::pumpUntil([&] {
            advance(20);
            return done();
        });
    }

    oskit::NotificationRecorder posted;
};

class CompanyChatFixture : public SignedInChatFixture {
protected:
    static constexpr const char* kAlice = "10001";
    static constexpr const char* kBob = "10002";

    void SetUp() override
    {
        SignedInChatFixture::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        signInTo(company.host(), company.port(), company.directory().domain, "alice", kAlice);
        if (HasFatalFailure()) return;
        storeUser(kBob, "Bob Baker");
        storeUser(kAlice, "Alice Archer");
    }

    // The ids of the messages the client marked read, as the server received them.
    std::set<std::string> markedRead()
    {
        std::set<std::string> ids;
        for (const auto& frame : company.messaging().transport().receivedWithCode(XJCmdCode::CMD_SMR())) {
            if (!frame.params.empty()) ids.insert(frame.params.front());
        }
        return ids;
    }

    LoopbackCompany company;
};
