#pragma once

#include <memory>
#include <string>

class XJLoginInfo;
class XJServerInfo;
class XJSocketExManager;

// Opens a transfer's own connection to the company's file server.
class XJFileNetworkUtil {
public:
    static std::string TAG() { return "XJFileNetworkFactory"; }

    // True when the connection is open, or else once it could be opened (at most 5 s).
    static bool checkConnection(XJSocketExManager& manager);
    static bool connectServer(XJSocketExManager& manager);

    // The file server of a session: among the servers the login reply listed, the one on the
    // login server's host, else the first; the login server's host when none is listed or the
    // address is empty; port 6667 when none is given.
    static std::shared_ptr<XJServerInfo> fileServerOf(const XJLoginInfo& loginInfo);
};
