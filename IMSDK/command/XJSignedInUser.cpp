/*
 * Looks up the login info anew on each call, so the answer follows the current login; without
 * login info both ids are absent.
 */
#include "IMSDK/command/XJSignedInUser.h"

#include "IMSDK/network/XJIM.h"

std::optional<std::string> XJSignedInUser::userID() {
    auto info = XJIM::getInstance().loginInfo();
    return info ? info->userID() : std::nullopt;
}

std::optional<std::string> XJSignedInUser::SSID() {
    auto info = XJIM::getInstance().loginInfo();
    return info ? info->SSID() : std::nullopt;
}
