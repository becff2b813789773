#pragma once

#include "IMSDK/model/XJLoginInfo.h"

#include <memory>
#include <optional>
#include <string>

// The signed-in user's login info, held for the whole messaging layer: the ciphers, the
// commands and the managers read it here, and the facade's login info is this one.
// Absent before the first login.
class XJSignedInUser {
public:
    static std::shared_ptr<XJLoginInfo> loginInfo();
    static void setLoginInfo(std::shared_ptr<XJLoginInfo> info);

    static std::optional<std::string> userID();
    static std::optional<std::string> SSID();
};
