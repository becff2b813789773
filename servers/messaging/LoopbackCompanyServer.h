#pragma once

#include "servers/messaging/MessagingServer.h"

#include <string>

namespace testkit {

// The company messaging server the client signs in to when no real one is configured: a
// loopback messaging server that accepts a sign-in as one demo user and answers a log-out.
class LoopbackCompanyServer {
public:
    static constexpr const char* DOMAIN = "loopback";
    static constexpr const char* USER_ID = "10001";
    static constexpr const char* USER_NAME = "Demo User";

    LoopbackCompanyServer();

    // The reply that accepts the demo user's sign-in.
    static MessagingFrame acceptedLogin();

    void start() { server_.start(); }
    std::string host() const { return server_.host(); }
    uint16_t port() const { return server_.port(); }
    MessagingServer& server() { return server_; }

private:
    MessagingServer server_;
};

}  // namespace testkit
