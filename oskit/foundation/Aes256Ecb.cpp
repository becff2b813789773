#include "oskit/foundation/Aes256Ecb.h"

#include <openssl/evp.h>

namespace oskit {

namespace {

// One cipher context and one looked-up AES-256-ECB per thread, kept for the thread's life:
// creating a context and finding the cipher by name cost more than enciphering a command body.
class ThreadCipher {
public:
    ThreadCipher() : cipher_(EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr)), context_(EVP_CIPHER_CTX_new()) {}
    ~ThreadCipher() {
        EVP_CIPHER_CTX_free(context_);
        EVP_CIPHER_free(cipher_);
    }
    ThreadCipher(const ThreadCipher&) = delete;
    ThreadCipher& operator=(const ThreadCipher&) = delete;

    // in and out may be the same bytes; out has room for length bytes.
    bool run(std::string_view key, const unsigned char* in, unsigned char* out, std::size_t length, bool encrypting) {
        if (!cipher_ || !context_ ||
            EVP_CipherInit_ex(context_, cipher_, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                              nullptr, encrypting ? 1 : 0) != 1 ||
            EVP_CIPHER_CTX_set_padding(context_, 0) != 1) {
            return false;
        }
        int written = 0;
        int finalWritten = 0;
        return EVP_CipherUpdate(context_, out, &written, in, static_cast<int>(length)) == 1 &&
               EVP_CipherFinal_ex(context_, out + written, &finalWritten) == 1 &&
               static_cast<std::size_t>(written + finalWritten) == length;
    }

private:
    EVP_CIPHER* cipher_;
    EVP_CIPHER_CTX* context_;
};

bool fits(std::string_view key, std::size_t length) {
    return key.size() == Aes256Ecb::kKeyLength && length % Aes256Ecb::kBlockLength == 0;
}

bool runInPlace(std::string_view key, std::span<char> blocks, bool encrypting) {
    if (!fits(key, blocks.size())) {
        return false;
    }
    if (blocks.empty()) {
        return true;
    }
    thread_local ThreadCipher cipher;
    auto* bytes = reinterpret_cast<unsigned char*>(blocks.data());
    return cipher.run(key, bytes, bytes, blocks.size(), encrypting);
}

std::optional<std::string> run(std::string_view key, std::string_view data, bool encrypting) {
    std::string output(data);
    if (!runInPlace(key, output, encrypting)) {
        return std::nullopt;
    }
    return output;
}

}  // namespace

std::optional<std::string> Aes256Ecb::encrypt(std::string_view key, std::string_view data) {
    return run(key, data, true);
}

std::optional<std::string> Aes256Ecb::decrypt(std::string_view key, std::string_view data) {
    return run(key, data, false);
}

bool Aes256Ecb::encryptInPlace(std::string_view key, std::span<char> blocks) {
    return runInPlace(key, blocks, true);
}

bool Aes256Ecb::decryptInPlace(std::string_view key, std::span<char> blocks) {
    return runInPlace(key, blocks, false);
}

}  // namespace oskit
