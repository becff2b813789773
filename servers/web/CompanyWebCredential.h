#pragma once

#include <string>

#include "servers/company/CompanyDirectory.h"

// The credential ("authen") that a signed-in user's requests to the company web server carry,
// and the check that a request's user and credential belong together.
class CompanyWebCredential {
public:
    static constexpr const char* APP_ID = "loopback";  // as the sign-in reply announces it

    explicit CompanyWebCredential(const CompanyDirectory& company);

    std::string authenOf(const std::string& user) const;
    // Whether the user is one of the company's and the credential is theirs.
    bool holds(const std::string& user, const std::string& authen) const;

private:
    const CompanyDirectory& company_;
};
