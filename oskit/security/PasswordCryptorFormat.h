#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace oskit {

// The layout and keys of data written by PasswordDataEncryptor:
//
//   version (1 byte) | options (1) | encryption salt (8) | HMAC salt (8) | IV (16) |
//   AES-256-CBC ciphertext with PKCS#7 padding | HMAC-SHA256 (32)
//
// The encryption key and the HMAC key are each derived from the password by PBKDF2 with
// HMAC-SHA1 over 10000 rounds and a salt of their own; the HMAC covers every byte before it.
struct PasswordCryptorFormat {
    static constexpr std::uint8_t kVersion = 1;
    static constexpr std::uint8_t kOptionPassword = 1;
    static constexpr std::size_t kSaltLength = 8;
    static constexpr std::size_t kIvLength = 16;
    static constexpr std::size_t kKeyLength = 32;
    static constexpr std::size_t kHmacLength = 32;
    static constexpr std::size_t kBlockLength = 16;
    static constexpr unsigned kRounds = 10000;
    static constexpr std::size_t kHeaderLength = 2 + 2 * kSaltLength + kIvLength;

    // PBKDF2-HMAC-SHA1 of the password and salt: kKeyLength bytes.
    static std::string deriveKey(std::string_view password, std::string_view salt, unsigned rounds = kRounds);
};

}  // namespace oskit
