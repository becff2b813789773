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

    // Enciphers pieces of bytes that lie apart, one after another as if they were one run, into
    // an output that holds as many bytes as they together: each piece is read where it lies,
    // never gathered first. The first piece may be the output's own first bytes, enciphered where
    // they stand; no other piece overlaps the output. It holds the thread's cipher until
    // finished: one at a time on a thread.
    class Joined {
    public:
        Joined(std::string_view key, std::span<char> out);
        Joined(const Joined&) = delete;
        Joined& operator=(const Joined&) = delete;

        void add(std::string_view piece);
        // False when the key is not 32 bytes, the cipher failed, or the pieces did not fill the
        // output exactly (bytes then unspecified).
        bool finish();

    private:
        std::span<char> out_;
        std::size_t read_ = 0;
        std::size_t written_ = 0;
        bool sound_;
    };
};

}  // namespace oskit
