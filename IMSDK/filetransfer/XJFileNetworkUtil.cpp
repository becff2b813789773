/*
 * Reuses a transfer's open connection or opens one to the session's file server, failing without
 * an attempt when nobody is signed in.
 */
#include "IMSDK/filetransfer/XJFileNetworkUtil.h"

#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/XJSocketExManager.h"

bool XJFileNetworkUtil::checkConnection(XJSocketExManager& manager) {
    return manager.isConnected() || connectServer(manager);
}

bool XJFileNetworkUtil::connectServer(XJSocketExManager& manager) {
    if (!XJSignedInUser::loginInfo()) {
        return false;
    }
    return manager.connectServerEx(XJSignedInUser::fileServer());
}
