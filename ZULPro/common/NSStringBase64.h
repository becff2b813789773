#pragma once
// Texts to and from standard Base64 (RFC 4648 alphabet, "=" padding, one line).

#include <optional>
#include <string>

class NSStringBase64 {
public:
    static std::string encodeBase64(const std::string& text);
    // Absent when a character lies outside the alphabet (a line break too) or the bytes are no UTF-8.
    static std::optional<std::string> decodeBase64(const std::string& text);
};
