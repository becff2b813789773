#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace oskit {

// Gzip streams (RFC 1952). Inflation takes a cap on the output, so a small stream that
// unpacks to gigabytes is an error rather than an exhausted memory.
class Gzip {
public:
    static constexpr std::size_t kDefaultMaxOutput = 64 * 1024 * 1024;

    // The unpacked bytes of one or more concatenated gzip members (a zlib stream is read
    // too); absent for a damaged or truncated stream, data after it, or output beyond
    // `maxOutput` bytes.
    static std::optional<std::string> inflate(std::string_view compressed,
                                              std::size_t maxOutput = kDefaultMaxOutput);

    // One gzip member.
    static std::string compress(std::string_view data);
};

}  // namespace oskit
