#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace oskit {

// AES-256-CBC with PKCS#7 padding beside a running HMAC-SHA256: the two streams the password
// cryptors drive, each fed piece by piece.
class CipherAndMac {
public:
    enum class Direction { Encrypt, Decrypt };

    CipherAndMac(Direction direction, std::string_view key, std::string_view iv, std::string_view hmacKey);
    ~CipherAndMac();
    CipherAndMac(const CipherAndMac&) = delete;
    CipherAndMac& operator=(const CipherAndMac&) = delete;

    std::string cipherUpdate(std::string_view bytes);
    // The last bytes; absent when decrypting finds a bad padding.
    std::optional<std::string> cipherFinish();
    void macUpdate(std::string_view bytes);
    std::string macFinish();

private:
    struct Contexts;
    std::unique_ptr<Contexts> contexts_;
};

}  // namespace oskit
