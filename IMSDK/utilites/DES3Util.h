#pragma once

#include <optional>
#include <string>

// AES-256 (ECB, zero padding) under the messaging layer's fixed key, carried as Base64 text with a
// line break after every 64 characters. Protects the password that commands carry and reads the
// values the server sends in the same form (session token, SMS code).
class DES3Util {
public:
    static std::string TAG() { return "DES3Util"; }

    // The user-defaults key of the fixed key. It must equal the server's, so it is a setting; the
    // built-in value serves while nothing is stored under it.
    static std::string FIXED_KEY_SETTING() { return "IMSDK_fixedKey"; }
    static std::string DEFAULT_FIXED_KEY() { return "5fA09cE1b7D34a6F82e0C9d5B4a17E3c"; }
    // The setting's value, or the built-in one.
    static std::string fixedKey();

    // Absent when the cipher fails.
    static std::optional<std::string> AES256Encrypt(const std::optional<std::string>& text);
    // Absent when the cipher fails or the plain bytes are not UTF-8.
    static std::optional<std::string> AES256Decrypt(const std::optional<std::string>& base64Text);
};
