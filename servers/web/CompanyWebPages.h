#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>

#include "servers/company/CompanyDirectory.h"

// The company's web applications on the loopback web server: the access tokens they are opened
// with, the Apps page, and a page that uses every function the app offers web pages. The pages
// read the user's identity from their address, as the app fills it in.
class CompanyWebPages {
public:
    explicit CompanyWebPages(const CompanyDirectory& company) : company_(company) {}

    void addRoutes(httplib::Server& routes);

    // The token last given to the user, empty when none.
    std::string tokenOf(const std::string& userID) const;

private:
    void answerToken(const httplib::Request& request, httplib::Response& response);
    void answerApps(const httplib::Request& request, httplib::Response& response) const;
    bool knownToken(const std::string& token) const;

    const CompanyDirectory& company_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> tokens_;  // by user id
    int issued_ = 0;
};
