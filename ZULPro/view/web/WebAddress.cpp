/*
 * Splits an address into scheme, host and port so that two servers can be compared, and escapes
 * addresses for loading. Both sides of a comparison come out of parse(), which lowercases and
 * fills in the port, so letter case or an omitted default port makes no difference.
 */
#include "ZULPro/view/web/WebAddress.h"

#include <cctype>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/foundation/TextCase.h"

std::optional<WebAddress> WebAddress::parse(const std::string& text)
{
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    WebAddress address;
    address.scheme = oskit::TextCase::asciiLowercase(text.substr(0, schemeEnd));
    if (address.scheme != "http" && address.scheme != "https") return std::nullopt;
    const auto authorityStart = schemeEnd + 3;
    const auto authorityEnd = text.find_first_of("/?#\\", authorityStart);
    std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
    // "user:password@host": only what follows the last "@" names the server.
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    const auto colon = authority.rfind(':');
    const bool bracketed = authority.rfind(']') != std::string::npos;
    // A colon inside brackets belongs to an IPv6 host: "[::1]:8080" has the port 8080, "[::1]" has
    // none of its own.
    if (colon != std::string::npos && (!bracketed || colon > authority.rfind(']'))) {
        address.port = authority.substr(colon + 1);
        authority.erase(colon);
    }
    if (address.port.empty()) address.port = address.scheme == "https" ? "443" : "80";
    address.host = oskit::TextCase::asciiLowercase(authority);
    if (address.host.empty()) return std::nullopt;
    for (const char c : address.host + address.port) {
        // The cast keeps UTF-8 bytes, negative where char is signed, from counting as control
        // characters.
        if (static_cast<unsigned char>(c) <= 0x20) return std::nullopt;
    }
    return address;
}

std::optional<WebAddress> WebAddress::companyWebServer()
{
    const auto model = LoginModel::sharedInstance();
    const auto& info = model->loginInfo();
    // Once login info exists it alone decides: if it names no web server the result is none, and
    // the model's own value is not tried.
    return parse(info ? info->webserver().value_or("") : model->webserver().value_or(""));
}

std::string WebAddress::encoded(const std::string& address)
{
    // "%" is among them so that escapes already in the address are not encoded twice.
    static const std::string kept = "-._~:/?#[]@!$&'()*+,;=%";
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : address) {
        if (std::isalnum(c) || kept.find(static_cast<char>(c)) != std::string::npos) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // High half first: the byte 0xE4 becomes "%E4".
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}
