#pragma once

#include <string>
#include <string_view>

namespace oskit {

// SHA-256 (FIPS 180-4).
class Sha256 {
public:
    static constexpr std::size_t kDigestLength = 32;

    // The 32 digest bytes; HexText writes them as text.
    static std::string digest(std::string_view bytes);
};

}  // namespace oskit
