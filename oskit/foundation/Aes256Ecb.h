#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace oskit {

// AES-256 (FIPS 197) in ECB mode over whole 16-byte blocks, without padding and without an
// initialisation vector: the caller pads. ECB is what the messaging protocol speaks; it is not
// a choice for new formats.
class Aes256Ecb {
public:
    static constexpr std::size_t kKeyLength = 32;
    static constexpr std::size_t kBlockLength = 16;

    // Absent when the key is not 32 bytes or the data is not a whole number of blocks.
    static std::optional<std::string> encrypt(std::string_view key, std::string_view data);
    static std::optional<std::string> decrypt(std::string_view key, std::string_view data);
    // The same over bytes the caller already holds; false (bytes unspecified) where the above
    // answer none.
    static bool encryptInPlace(std::string_view key, std::span<char> blocks);
    static bool decryptInPlace(std::string_view key, std::span<char> blocks);
};

}  // namespace oskit
