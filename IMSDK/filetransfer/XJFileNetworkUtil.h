#pragma once

#include <string>

class XJSocketExManager;

// Opens a transfer's own connection to the session's file server (XJSignedInUser::fileServer).
class XJFileNetworkUtil {
public:
    static std::string TAG() { return "XJFileNetworkFactory"; }

    // True when the connection is open, or else once it could be opened (at most 5 s).
    static bool checkConnection(XJSocketExManager& manager);
    static bool connectServer(XJSocketExManager& manager);
};
