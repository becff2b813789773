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

    // The file server every attachment is sent to and fetched from: the first one the login
    // reply named, or among them the first on the login server's own address; an empty address
    // falls back to the login server's, a port of 0 to the default file port.
    static std::shared_ptr<XJServerInfo> fileServer();
    // That server as "address:port", the host an attachment records.
    static std::string fileHost();
};
