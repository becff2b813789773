#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace oskit {

// Where the system counts characters it counts UTF-16 units: a character above U+FFFF (most
// emoji) counts two. These helpers measure and cut UTF-8 texts in those units. A cut never
// splits a surrogate pair: a character only half inside the range is left out.
class Utf16Text {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Number of UTF-16 units of the text.
    static std::size_t length(std::string_view utf8);

    // The characters in the unit range [location, location + count), clamped to the text.
    static std::string substring(std::string_view utf8, std::size_t location, std::size_t count);

    // At most the first `count` units.
    static std::string prefix(std::string_view utf8, std::size_t count);

    // Everything from unit `location` on.
    static std::string suffixFrom(std::string_view utf8, std::size_t location);

    // Byte offset in the UTF-8 text of unit index `unitIndex` (the text's size past its end);
    // an index inside a surrogate pair gives the offset of the pair's character.
    static std::size_t byteOffset(std::string_view utf8, std::size_t unitIndex);

    // UTF-16 unit index of the character starting at byte `offset`.
    static std::size_t unitIndex(std::string_view utf8, std::size_t offset);

    // Conversions. A malformed UTF-8 sequence becomes U+FFFD; UTF-16 with a lone surrogate
    // has no UTF-8 form and reads as absent.
    static std::u16string toUtf16(std::string_view utf8);
    static std::optional<std::string> fromUtf16(std::u16string_view units);
};

}  // namespace oskit
