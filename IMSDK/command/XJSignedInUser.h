#pragma once

#include <optional>
#include <string>

// The signed-in user as the facade's login info tells it; absent before the first login.
class XJSignedInUser {
public:
    static std::optional<std::string> userID();
    static std::optional<std::string> SSID();
};
