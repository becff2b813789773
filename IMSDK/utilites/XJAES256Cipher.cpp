#include "IMSDK/utilites/XJAES256Cipher.h"

#include "IMSDK/utilites/XJZeroPadding.h"
#include "oskit/foundation/Aes256Ecb.h"

namespace {

std::optional<std::string> keyFrom(std::string_view encodedKey) {
    if (encodedKey.size() > oskit::Aes256Ecb::kKeyLength) {
        return std::nullopt;
    }
    std::string key(encodedKey);
    key.resize(oskit::Aes256Ecb::kKeyLength, '\0');
    return key;
}

}  // namespace

std::optional<XJAES256Cipher::Bytes> XJAES256Cipher::encrypt(std::string_view plain, std::string_view encodedKey) {
    const auto key = keyFrom(encodedKey);
    if (!key) {
        return std::nullopt;
    }
    return oskit::Aes256Ecb::encrypt(*key, XJZeroPadding::pad(plain));
}

std::optional<XJAES256Cipher::Bytes> XJAES256Cipher::decrypt(std::string_view sealed, std::string_view encodedKey) {
    const auto key = keyFrom(encodedKey);
    if (!key) {
        return std::nullopt;
    }
    auto plain = oskit::Aes256Ecb::decrypt(*key, sealed);
    if (plain) {
        XJZeroPadding::strip(*plain);
    }
    return plain;
}
