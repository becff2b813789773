#include "IMSDK/utilites/XJAES256Cipher.h"

#include "IMSDK/utilites/XJZeroPadding.h"
#include "oskit/foundation/Aes256Ecb.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

using Key = std::array<char, oskit::Aes256Ecb::kKeyLength>;

std::optional<Key> keyFrom(std::string_view encodedKey) {
    if (encodedKey.size() > oskit::Aes256Ecb::kKeyLength) {
        return std::nullopt;
    }
    Key key{};
    std::copy(encodedKey.begin(), encodedKey.end(), key.begin());
    return key;
}

std::string_view bytesOf(const Key& key) {
    return {key.data(), key.size()};
}

}  // namespace

std::optional<XJAES256Cipher::Bytes> XJAES256Cipher::encrypt(std::string_view plain, std::string_view encodedKey) {
    Bytes blocks;
    blocks.reserve(XJZeroPadding::paddedLength(plain.size()));
    blocks.assign(plain);
    if (!encryptInPlace(blocks, encodedKey)) {
        return std::nullopt;
    }
    return blocks;
}

bool XJAES256Cipher::encryptInPlace(Bytes& data, std::string_view encodedKey, size_t offset) {
    const auto key = keyFrom(encodedKey);
    if (!key || offset > data.size()) {
        return false;
    }
    data.resize(offset + XJZeroPadding::paddedLength(data.size() - offset), '\0');
    return oskit::Aes256Ecb::encryptInPlace(bytesOf(*key), std::span<char>(data).subspan(offset));
}

std::optional<XJAES256Cipher::Bytes> XJAES256Cipher::decrypt(std::string_view sealed, std::string_view encodedKey) {
    const auto key = keyFrom(encodedKey);
    if (!key) {
        return std::nullopt;
    }
    Bytes plain(sealed);
    if (!oskit::Aes256Ecb::decryptInPlace(bytesOf(*key), plain)) {
        return std::nullopt;
    }
    XJZeroPadding::strip(plain);
    return plain;
}
