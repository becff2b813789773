#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oskit {

// Checks and conversions between byte strings and UTF-8 text. Texts are UTF-8 in
// std::string; bytes that are no valid UTF-8 never become a text: they read as absent.
class TextEncoding {
public:
    // Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
    static bool isValidUtf8(std::string_view bytes);

    // The bytes as a text, or absent when they are not valid UTF-8.
    static std::optional<std::string> utf8Text(std::string_view bytes);

    // ISO Latin-1 bytes (one byte per character, U+0000 to U+00FF) as UTF-8 text.
    static std::string latin1ToUtf8(std::string_view latin1);

    // The text as ISO Latin-1 bytes; absent when it is not valid UTF-8 or holds a character
    // above U+00FF.
    static std::optional<std::string> utf8ToLatin1(std::string_view utf8);
};

}  // namespace oskit
