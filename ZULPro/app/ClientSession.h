#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "oskit/foundation/Notification.h"

// One sign-in of the client, step by step, each step printed as it happens.
class ClientSession {
public:
    struct Company {
        std::string domain;
        std::string host;
        uint16_t port = 0;
        std::string account;
        std::string password;
    };

    // False when the sign-in was refused or not answered.
    bool signIn(const Company& company);
    // Waits for the organisation sync that follows a sign-in and reports what was stored; false
    // when none came.
    bool awaitOrganisation();
    // True when the sign-out was confirmed.
    bool signOut();
    // Ends the messaging layer (after the last sign-out of the process).
    static void end();

private:
    static std::string whyNotSignedIn(const std::optional<oskit::Notification>& outcome, const std::string& server);
    static std::string whyNotStarted(int64_t result, const Company& company);
    static std::string refusal(const std::string& code, const std::string& server);
    static std::string errorCodeOf(const std::any& details);
};
