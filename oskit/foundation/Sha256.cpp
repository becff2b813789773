/*
 * Hashes the whole input in one OpenSSL call that writes the raw digest straight into the result
 * string, and throws when that call fails.
 */
#include "oskit/foundation/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace oskit {

std::string Sha256::digest(std::string_view bytes) {
    std::string result(kDigestLength, '\0');
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(result.data()),
                   &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return result;
}

}  // namespace oskit
