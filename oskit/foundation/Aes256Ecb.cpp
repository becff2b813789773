#include "oskit/foundation/Aes256Ecb.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <climits>

namespace oskit {

namespace {

// One cipher context and one looked-up AES-256-ECB per thread, kept for the thread's life:
// creating a context and finding the cipher by name cost more than enciphering a command body.
// The context stays set up for the last key and direction: the frames of a session share one key,
// and setting a key up again costs as much as enciphering a few hundred bytes.
class ThreadCipher {
public:
    ThreadCipher() : cipher_(EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr)), context_(EVP_CIPHER_CTX_new()) {}
    ~ThreadCipher() {
        OPENSSL_cleanse(key_.data(), key_.size());
        EVP_CIPHER_CTX_free(context_);
        EVP_CIPHER_free(cipher_);
    }
    ThreadCipher(const ThreadCipher&) = delete;
    ThreadCipher& operator=(const ThreadCipher&) = delete;

    static ThreadCipher& current() {
        thread_local ThreadCipher cipher;
        return cipher;
    }

    // key holds kKeyLength bytes.
    bool begin(std::string_view key, bool encrypting) {
        const Direction direction = encrypting ? Direction::encrypting : Direction::decrypting;
        if (direction_ == direction && std::equal(key.begin(), key.end(), key_.begin())) {
            return true;
        }
        direction_ = Direction::none;
        if (!cipher_ || !context_ ||
            EVP_CipherInit_ex(context_, cipher_, nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                              encrypting ? 1 : 0) != 1 ||
            EVP_CIPHER_CTX_set_padding(context_, 0) != 1) {
            return false;
        }
        std::copy(key.begin(), key.end(), key_.begin());
        direction_ = direction;
        return true;
    }

    // Whole blocks come out as soon as they are complete; a partial block waits for the next
    // bytes. in may be out itself; out has room for length bytes and the partial block waiting.
    bool update(const unsigned char* in, unsigned char* out, std::size_t length, std::size_t& written) {
        int outLength = 0;
        if (length > INT_MAX || EVP_CipherUpdate(context_, out, &outLength, in, static_cast<int>(length)) != 1) {
            direction_ = Direction::none;
            return false;
        }
        written = static_cast<std::size_t>(outLength);
        return true;
    }

    // A run that ends on a block's edge leaves nothing waiting, so the context serves the next
    // run as it stands. One that does not, or failed, leaves the context to be set up again.
    bool end(bool onBlockEdge) {
        if (!onBlockEdge) {
            direction_ = Direction::none;
        }
        return onBlockEdge;
    }

private:
    enum class Direction { none, encrypting, decrypting };

    EVP_CIPHER* cipher_;
    EVP_CIPHER_CTX* context_;
    std::array<char, Aes256Ecb::kKeyLength> key_{};
    Direction direction_ = Direction::none;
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
    ThreadCipher& cipher = ThreadCipher::current();
    auto* bytes = reinterpret_cast<unsigned char*>(blocks.data());
    std::size_t written = 0;
    return cipher.begin(key, encrypting) && cipher.update(bytes, bytes, blocks.size(), written) &&
           cipher.end(written == blocks.size());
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

Aes256Ecb::Joined::Joined(std::string_view key, std::span<char> out)
    : out_(out), sound_(fits(key, out.size()) && ThreadCipher::current().begin(key, true)) {}

void Aes256Ecb::Joined::add(std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    // More bytes than the output holds are refused before the cipher writes any of them.
    sound_ = sound_ && read_ + piece.size() <= out_.size();
    std::size_t written = 0;
    sound_ = sound_ && ThreadCipher::current().update(reinterpret_cast<const unsigned char*>(piece.data()),
                                                      reinterpret_cast<unsigned char*>(out_.data() + written_),
                                                      piece.size(), written);
    read_ += piece.size();
    written_ += written;
}

bool Aes256Ecb::Joined::finish() {
    return ThreadCipher::current().end(sound_ && written_ == read_) && written_ == out_.size();
}

}  // namespace oskit
