#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oskit {

// Bytes written as hexadecimal text, two digits per byte, first byte first.
class HexText {
public:
    static std::string lowercase(std::string_view bytes);
    static std::string uppercase(std::string_view bytes);

    // Digits of either case back to bytes; absent for an odd length or a non-digit.
    static std::optional<std::string> decode(std::string_view hex);
};

}  // namespace oskit
