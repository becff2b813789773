#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "IMSDK/model/XJLoginInfo.h"

// The messaging facade: the one object through which the app reaches the messaging layer. It
// holds the session's login info, which the body cipher reads for the session's mode and token.
class XJIM {
public:
    static XJIM& getInstance();
    static std::string TAG() { return "XJIM"; }

    static constexpr int64_t NO_ERR() { return 0; }
    static constexpr int64_t ERR_LOGINED() { return -1; }
    static constexpr int64_t ERR_UNLOGINED() { return -2; }
    static constexpr int64_t ERR_PARAM_ILLEGAL() { return -3; }
    static constexpr int64_t ERR_USER_OFFLINE() { return -4; }
    static constexpr int64_t ERR_EXCEPTION() { return -5; }

    // None before the first successful login and after log-out. Transfer threads read it while
    // the main thread replaces it, hence the lock.
    std::shared_ptr<XJLoginInfo> loginInfo() const;
    void setLoginInfo(std::shared_ptr<XJLoginInfo> info);

private:
    XJIM() = default;

    mutable std::mutex loginInfoMutex_;
    std::shared_ptr<XJLoginInfo> loginInfo_;
};
