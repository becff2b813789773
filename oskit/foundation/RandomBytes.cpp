#include "oskit/foundation/RandomBytes.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <climits>
#include <stdexcept>

namespace {

// Transfer and network workers may still be using OpenSSL when the process exits; its exit-time
// clean-up would free the locks under them. It is turned off here, at start-up, unless a shared
// library initialised OpenSSL first (the first initialisation decides); the transfer queues
// therefore also stop and wait for their workers at exit.
[[maybe_unused]] const bool kOpenSslOutlivesExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

}  // namespace

namespace oskit {

std::string RandomBytes::generate(std::size_t count) {
    std::string bytes(count, '\0');
    if (count > INT_MAX ||
        RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the random generator failed");
    }
    return bytes;
}

}  // namespace oskit
