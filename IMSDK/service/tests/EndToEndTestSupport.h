#pragma once

// What the end-to-end tests share: a client of the loopback company in this process, the
// company itself, and the environment by which a test hands a second client (this program run
// again as a PeerProcess) the company and the account to sign in as.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/LoopbackCompany.h"

namespace endtoend {

inline const char* const SERVER_VARIABLE = "ZUL_E2E_SERVER";    // host:port of the company, for the peer
inline const char* const ACCOUNT_VARIABLE = "ZUL_E2E_ACCOUNT";  // the peer's account

inline std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace endtoend

// A client of the loopback company in this process.
class EndToEndClient : public FacadeTest {
protected:
    // Signs in and lets the first data fetch run: organisation, groups, friends, offline messages.
    bool signIn(const std::string& host, uint16_t port, const std::string& account) {
        if (im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("loopback", host, port, account, "demo", "") !=
                XJIM::NO_ERR() ||
            !sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > loggedIn; })) {
            return false;
        }
        ++loggedIn;
        oskit::MainQueue::advanceBy(1000);
        return sessiontest::pumpUntil([&] { return posted.count(XJActions::ACITON_GET_ENTIRE_ORG_DONE()) >= loggedIn; });
    }

    // A peer signs in to the company and as the account its environment names.
    bool signInAsPeer() {
        const std::string server = endtoend::environment(endtoend::SERVER_VARIABLE);
        const std::size_t colon = server.rfind(':');
        return colon != std::string::npos &&
               signIn(server.substr(0, colon), static_cast<uint16_t>(std::stoi(server.substr(colon + 1))),
                      endtoend::environment(endtoend::ACCOUNT_VARIABLE));
    }

    static bool isPeer() { return !endtoend::environment(endtoend::SERVER_VARIABLE).empty(); }

    oskit::NotificationRecorder posted;
    std::size_t loggedIn = 0;
};

// The client under test on a running loopback company.
class EndToEndCompanyTest : public EndToEndClient {
protected:
    void SetUp() override {
        EndToEndClient::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
    }

    // The environment of a peer that signs in to this company as the account.
    std::vector<std::string> peerEnvironment(const std::string& account) const {
        return {std::string(endtoend::SERVER_VARIABLE) + "=" + company.host() + ":" + std::to_string(company.port()),
                std::string(endtoend::ACCOUNT_VARIABLE) + "=" + account};
    }

    LoopbackCompany company;
};
