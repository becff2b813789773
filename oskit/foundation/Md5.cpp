/*
 * Computes MD5 digests through OpenSSL's EVP interface. Context owns the digest state:
 * construction starts it, update() feeds it, and finish() takes the result and starts it again.
 * The static forms each work on an object of their own.
 */
#include "oskit/foundation/Md5.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace oskit {

struct Md5::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(digest); }
    void start() {
        // A failed allocation or a refused algorithm surfaces here as an exception, at
        // construction or at the restart in finish().
        if (digest == nullptr || EVP_DigestInit_ex(digest, EVP_md5(), nullptr) != 1) {
            throw std::runtime_error("MD5 is not available");
        }
    }
};

Md5::Md5() : context_(std::make_unique<Context>()) { context_->start(); }

Md5::~Md5() = default;

void Md5::update(std::string_view bytes) {
    EVP_DigestUpdate(context_->digest, bytes.data(), bytes.size());
}

std::string Md5::finish() {
    std::string result(kDigestLength, '\0');
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->digest, reinterpret_cast<unsigned char*>(result.data()), &length);
    // A finalized EVP context takes no more input until it is initialised again.
    context_->start();
    return result;
}

std::string Md5::digest(std::string_view bytes) {
    Md5 md5;
    md5.update(bytes);
    return md5.finish();
}

std::optional<std::string> Md5::ofFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    Md5 md5;
    char buffer[kFileReadSize];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; nothing was lost, so it is simply
        // repeated.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        // Only the bytes just read are hashed: 20000 bytes may arrive as 8192, 8192 and 3616.
        md5.update(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    ::close(fd);
    return md5.finish();
}

}  // namespace oskit
