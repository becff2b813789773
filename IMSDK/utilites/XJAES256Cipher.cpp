/*
 * Encrypts and decrypts byte strings with AES-256 in ECB mode. Both directions first turn the key
 * text into a 32-byte key and give up if it does not fit; nothing is kept between calls.
 * Encryption sizes the output to its padded length, then feeds the pieces and lastly the padding
 * to a joined cipher that writes into it. Decryption works on a copy and strips the padding once
 * the cipher has succeeded.
 */
#include "IMSDK/utilites/XJAES256Cipher.h"

#include "IMSDK/utilites/XJZeroPadding.h"
#include "oskit/foundation/Aes256Ecb.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

using Key = std::array<char, oskit::Aes256Ecb::kKeyLength>;

// A long key is refused, not cut. The array starts zeroed, so a 5-byte key is followed by 27 zero
// bytes.
std::optional<Key> keyFrom(std::string_view encodedKey) {
    if (encodedKey.size() > oskit::Aes256Ecb::kKeyLength) {
        return std::nullopt;
    }
    Key key{};
    std::copy(encodedKey.begin(), encodedKey.end(), key.begin());
    return key;
}

// The view borrows the key's bytes, so the key must outlive the cipher that uses it.
std::string_view bytesOf(const Key& key) {
    return {key.data(), key.size()};
}

}  // namespace

std::optional<XJAES256Cipher::Bytes> XJAES256Cipher::encrypt(std::string_view plain, std::string_view encodedKey) {
    const auto key = keyFrom(encodedKey);
    if (!key) {
        return std::nullopt;
    }
    Bytes sealed(XJZeroPadding::paddedLength(plain.size()), '\0');
    oskit::Aes256Ecb::Joined cipher(bytesOf(*key), sealed);
    cipher.add(plain);
    cipher.add(XJZeroPadding::paddingFor(plain.size()));
    if (!cipher.finish()) {
        return std::nullopt;
    }
    return sealed;
}

bool XJAES256Cipher::encryptInPlace(Bytes& data, std::string_view encodedKey, size_t offset,
                                    std::initializer_list<std::string_view> following) {
    const auto key = keyFrom(encodedKey);
    // Tested before the subtraction below, which would wrap for an offset past the end. An offset
    // equal to the size is allowed and leaves just the following pieces.
    if (!key || offset > data.size()) {
        return false;
    }
    const size_t inData = data.size() - offset;
    size_t length = inData;
    for (const std::string_view piece : following) {
        length += piece.size();
    }
    // With 10 bytes of data, offset 4 and one 7-byte piece, length is 6 + 7 = 13, so data becomes
    // 4 + 16 = 20 bytes.
    data.resize(offset + XJZeroPadding::paddedLength(length), '\0');
    oskit::Aes256Ecb::Joined cipher(bytesOf(*key), std::span<char>(data).subspan(offset));
    // Viewed after the resize, which may move the storage, and fed first, because the output
    // starts on these very bytes.
    cipher.add(std::string_view(data).substr(offset, inData));
    for (const std::string_view piece : following) {
        cipher.add(piece);
    }
    cipher.add(XJZeroPadding::paddingFor(length));
    return cipher.finish();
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
