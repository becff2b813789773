/*
 * Reads conference sign-in values from the current login info, turning missing ones into an absent
 * site or empty strings.
 */
#include "ZULPro/view/Meeting/MeetingLogin.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"

namespace {

// Borrowed from the login model: use it at once, do not keep it.
const XJLoginInfo* loginInfo() { return LoginModel::sharedInstance()->loginInfo().get(); }

}  // namespace

std::optional<std::string> MeetingLogin::site()
{
    const auto* info = loginInfo();
    // An empty key counts as no site.
    if (!info || !info->video_tq_key() || info->video_tq_key()->empty()) return std::nullopt;
    return info->video_tq_key();
}

std::string MeetingLogin::userName()
{
    const auto* info = loginInfo();
    return info ? info->userName().value_or("") : std::string();
}

std::string MeetingLogin::userID()
{
    const auto* info = loginInfo();
    return info ? info->userID().value_or("") : std::string();
}

std::string MeetingLogin::accountOf(const std::string& name)
{
    const auto* info = loginInfo();
    // With SSID "x1", "anna" gives "anna@x1"; without one, "anna@".
    return name + "@" + (info ? info->SSID().value_or("") : std::string());
}
