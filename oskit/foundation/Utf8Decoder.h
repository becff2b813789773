#pragma once

#include <cstddef>
#include <string_view>

namespace oskit {

// Walks UTF-8 bytes one character at a time. Stops at the first malformed sequence and
// remembers that it did, so callers tell a clean end from a broken text.
class Utf8Decoder {
public:
    explicit Utf8Decoder(std::string_view bytes) : bytes_(bytes) {}

    // Reads the next character into `character`; false at the end or at a malformed sequence.
    bool next(char32_t& character);

    // False once a malformed sequence was met.
    bool isValid() const { return valid_; }

    // Byte offset of the next character to read.
    std::size_t offset() const { return offset_; }

    // Encodes one character (assumed a Unicode scalar value) and appends it.
    static void append(std::string& text, char32_t character);

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
    bool valid_ = true;
};

}  // namespace oskit
