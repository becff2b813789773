/*
 * Creates the one facade on first use; the mutex guards the login info pointer, not the object it
 * points to.
 */
#include "IMSDK/network/XJIM.h"

XJIM& XJIM::getInstance() {
    static XJIM* instance = new XJIM();  // lives to the end of the process
    return *instance;
}

std::shared_ptr<XJLoginInfo> XJIM::loginInfo() const {
    std::lock_guard lock(loginInfoMutex_);
    return loginInfo_;
}

void XJIM::setLoginInfo(std::shared_ptr<XJLoginInfo> info) {
    std::lock_guard lock(loginInfoMutex_);
    loginInfo_ = std::move(info);
}
