#include "IMSDK/network/XJSignedInUser.h"

#include <mutex>

namespace {

struct SignedInUserState {
    std::mutex mutex;
    std::shared_ptr<XJLoginInfo> loginInfo;
};

SignedInUserState& state()
{
    static auto* instance = new SignedInUserState();
    return *instance;
}

} // namespace

std::shared_ptr<XJLoginInfo> XJSignedInUser::loginInfo()
{
    std::lock_guard lock(state().mutex);
    return state().loginInfo;
}

void XJSignedInUser::setLoginInfo(std::shared_ptr<XJLoginInfo> info)
{
    std::lock_guard lock(state().mutex);
    state().loginInfo = std::move(info);
}

std::optional<std::string> XJSignedInUser::userID()
{
    auto info = loginInfo();
    return info ? info->userID() : std::nullopt;
}

std::optional<std::string> XJSignedInUser::SSID()
{
    auto info = loginInfo();
    return info ? info->SSID() : std::nullopt;
}
