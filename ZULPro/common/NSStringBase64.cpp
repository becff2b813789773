/*
 * Encoding goes straight to the library, while decoding checks the characters first and the UTF-8
 * last, and a failure at any step leaves the result absent.
 */
#include "ZULPro/common/NSStringBase64.h"

#include <algorithm>
#include <cctype>

#include "oskit/foundation/Base64.h"
#include "oskit/foundation/TextEncoding.h"

std::string NSStringBase64::encodeBase64(const std::string& text)
{
    return oskit::Base64::encode(text);
}

std::optional<std::string> NSStringBase64::decodeBase64(const std::string& text)
{
    // The unsigned char parameter keeps bytes from 0x80 up non-negative, as isalnum requires.
    const bool strict = std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '/' || c == '=';
    });
    if (!strict) return std::nullopt;
    const auto bytes = oskit::Base64::decode(text);
    if (!bytes) return std::nullopt;
    return oskit::TextEncoding::utf8Text(*bytes);
}
