#include "IMSDK/filetransfer/XJFileNetworkUtil.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJServerInfo.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/XJSocketExManager.h"

bool XJFileNetworkUtil::checkConnection(XJSocketExManager& manager) {
    return manager.isConnected() || connectServer(manager);
}

bool XJFileNetworkUtil::connectServer(XJSocketExManager& manager) {
    const auto loginInfo = XJSignedInUser::loginInfo();
    if (!loginInfo) {
        return false;
    }
    return manager.connectServerEx(fileServerOf(*loginInfo));
}

std::shared_ptr<XJServerInfo> XJFileNetworkUtil::fileServerOf(const XJLoginInfo& loginInfo) {
    std::optional<std::string> ip;
    uint64_t port = 0;
    const auto& servers = loginInfo.fileServerArray();
    if (!servers.empty() && servers.front()) {
        ip = servers.front()->ip();
        port = servers.front()->port();
    }
    for (const auto& server : servers) {
        if (server && server->ip() && server->ip() == loginInfo.loginServer()) {
            ip = server->ip();
            port = server->port();
            break;
        }
    }
    if (!ip || ip->empty()) {
        ip = loginInfo.loginServer();
    }
    if (port == 0) {
        port = XJServerInfo::DEFAULTPORT_FILE();
    }
    return XJServerInfo::initWithIP_andPort(ip, port);
}
