/*
 * Fills in the web server by splitting the address at each marker and joining the pieces with the
 * server: "[webserver]/a.png" with server "S" gives "S/a.png".
 */
#include "ZULPro/view/PublicAccount/PublicPictureAddress.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "oskit/foundation/TextPieces.h"

namespace {

std::string withServer(const std::optional<std::string>& address, const std::string& server)
{
    return oskit::TextPieces::join(oskit::TextPieces::split(address.value_or(""), "[webserver]"), server);
}

}  // namespace

std::string PublicPictureAddress::fromLogin(const std::optional<std::string>& address, bool escaped)
{
    // Without a login the server is empty text, so the markers simply vanish.
    const auto info = LoginModel::sharedInstance()->loginInfo();
    const std::string placed = withServer(address, info ? info->webserver().value_or("") : "");
    // Escaping comes last and so covers the server part too.
    return escaped ? UIImageViewXJIM::percentEscaped(placed) : placed;
}

std::string PublicPictureAddress::fromSettings(const std::optional<std::string>& address)
{
    return withServer(address, LoginModel::sharedInstance()->webserver().value_or(""));
}
