#pragma once

#include <cstddef>
#include <string>

namespace oskit {

// Bytes from the system's cryptographically secure generator.
class RandomBytes {
public:
    static std::string generate(std::size_t count);
};

}  // namespace oskit
