#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "servers/company/CompanyDirectory.h"
#include "servers/company/CompanyMessagingServer.h"
#include "testing/messaging/CompanyPeer.h"

// The built-in company's messaging server on a loopback port, and its users signing in to it.
class CompanyMessagingFixture : public testing::Test {
protected:
    void SetUp() override { server.start(); }

    // A peer signed in as the account with the built-in users' password.
    std::unique_ptr<testkit::CompanyPeer> signedIn(const std::string& account) {
        auto peer = std::make_unique<testkit::CompanyPeer>(server.host(), server.port());
        EXPECT_EQ(peer->signIn(account, "demo").cmdStatus, 0) << account;
        return peer;
    }

    CompanyDirectory company = CompanyDirectory::builtIn();
    CompanyMessagingServer server{company};
};
