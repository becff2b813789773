#pragma once

#include <memory>
#include <string>

#include "servers/company/CompanyDirectory.h"
#include "servers/company/CompanyMessagingServer.h"
#include "servers/web/CompanyWebServer.h"

// The whole loopback company in one process: its messaging server and web server, on the ports
// of its directory (free ones where they are 0). A user can try the client against it.
class LoopbackCompany {
public:
    explicit LoopbackCompany(CompanyDirectory company = CompanyDirectory::builtIn());

    // Starts the servers; false, with the reason in `error`, when one cannot listen.
    bool start(std::string& error);

    const CompanyDirectory& directory() const { return company_; }
    CompanyMessagingServer& messaging() { return *messaging_; }
    CompanyWebServer& web() { return web_; }
    std::string host() const { return messaging_->host(); }
    uint16_t port() const { return messaging_->port(); }

private:
    CompanyDirectory company_;
    CompanyWebServer web_;
    std::unique_ptr<CompanyMessagingServer> messaging_;
};
