#pragma once

#include <string>

class NSStringSHA {
public:
    // SHA-256 of the text's UTF-8 bytes, 64 lower-case hexadecimal digits.
    static std::string sha256(const std::string& text);
};
