#include "oskit/foundation/RandomBytes.h"

#include <openssl/rand.h>

#include <climits>
#include <stdexcept>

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
