/*
 * Turns bytes into hex digits by table lookup and digits back into bytes by arithmetic; empty
 * input gives an empty text both ways.
 */
#include "oskit/foundation/HexText.h"

namespace oskit {

namespace {

std::string encode(std::string_view bytes, const char* digits) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Taken as unsigned, since a negative char would index outside the digits. 0xAF gives
    // digits[10] and digits[15], "af" in lowercase.
    for (unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0F]);
    }
    return hex;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // No digit has the value -1, so decode() can tell a bad character from '0'.
    return -1;
}

}  // namespace

std::string HexText::lowercase(std::string_view bytes) { return encode(bytes, "0123456789abcdef"); }

std::string HexText::uppercase(std::string_view bytes) { return encode(bytes, "0123456789ABCDEF"); }

std::optional<std::string> HexText::decode(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = digitValue(hex[i]);
        int low = digitValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "4f" gives 4 * 16 + 15 = 79, the byte 0x4F.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

}  // namespace oskit
