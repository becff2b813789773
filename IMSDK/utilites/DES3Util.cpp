/*
 * Encryption enciphers the text and then wraps the bytes in Base64; decryption undoes the two
 * steps in reverse order. Both directions read the key afresh on each call, so a changed setting
 * applies from the next call on.
 */
#include "IMSDK/utilites/DES3Util.h"

#include "IMSDK/utilites/XJAES256Cipher.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/TextEncoding.h"
#include "oskit/foundation/UserDefaults.h"

std::string DES3Util::fixedKey() {
    return oskit::UserDefaults::standard()->stringForKey(FIXED_KEY_SETTING()).value_or(DEFAULT_FIXED_KEY());
}

std::optional<std::string> DES3Util::AES256Encrypt(const std::optional<std::string>& text) {
    // An absent text is enciphered as the empty one, so an absent result tells of a cipher
    // failure.
    const auto sealed = XJAES256Cipher::encrypt(text.value_or(std::string()), fixedKey());
    if (!sealed) {
        return std::nullopt;
    }
    return oskit::Base64::encodeWithLineBreaks(*sealed);
}

std::optional<std::string> DES3Util::AES256Decrypt(const std::optional<std::string>& base64Text) {
    const auto sealed = oskit::Base64::decode(base64Text.value_or(std::string()));
    if (!sealed) {
        return std::nullopt;
    }
    const auto plain = XJAES256Cipher::decrypt(*sealed, fixedKey());
    return plain ? oskit::TextEncoding::utf8Text(*plain) : std::nullopt;
}
