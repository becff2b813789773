#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oskit {

// Base64 with the standard alphabet and "=" padding.
class Base64 {
public:
    // One line, no breaks.
    static std::string encode(std::string_view bytes);

    // A carriage return and line feed after every 64 characters, none after the last line.
    static std::string encodeWithLineBreaks(std::string_view bytes);

    // Characters outside the alphabet (line breaks, blanks) are skipped. Padding may be left
    // out; absent when what remains cannot be Base64 (a lone final character, data after
    // the padding).
    static std::optional<std::string> decode(std::string_view text);
};

}  // namespace oskit
