/*
 * Turns the key text into Latin-1 before the shared cipher sees it, so a character such as é
 * counts as one key byte instead of its two in UTF-8.
 */
#include "IMSDK/utilites/NSDataAES256.h"

#include "IMSDK/utilites/XJAES256Cipher.h"
#include "oskit/foundation/TextEncoding.h"

std::optional<NSDataAES256::Bytes> NSDataAES256::AES256EncryptWithKey_IM(const Bytes& data, const std::string& key) {
    const auto latin1Key = oskit::TextEncoding::utf8ToLatin1(key);
    return latin1Key ? XJAES256Cipher::encrypt(data, *latin1Key) : std::nullopt;
}

std::optional<NSDataAES256::Bytes> NSDataAES256::AES256DecryptWithKey_IM(const Bytes& data, const std::string& key) {
    const auto latin1Key = oskit::TextEncoding::utf8ToLatin1(key);
    return latin1Key ? XJAES256Cipher::decrypt(data, *latin1Key) : std::nullopt;
}
