/*
 * Turns bytes into Base64 text and back, 24 bits at a time: three bytes are gathered in one
 * integer and dealt out as four 6-bit values, or the reverse. The form with line breaks cuts up
 * the plain form's result, and decoding skips those breaks, so it reads both.
 */
#include "oskit/foundation/Base64.h"

namespace oskit {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 64;

// Answers -1 for '=' too, which is why decode() tests for padding first.
int sextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Without the casts a byte of 0x80 or more would be negative where char is signed, and
        // would overwrite the bits of its neighbours.
        unsigned group = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                         (unsigned char)bytes[i + 2];
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.push_back(kAlphabet[(group >> 6) & 63]);
        text.push_back(kAlphabet[group & 63]);
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero: "Hi" makes the group 0x486900, which gives "SGk" and one
        // '='.
        unsigned group = (unsigned char)bytes[i] << 16;
        if (rest == 2) {
            group |= (unsigned char)bytes[i + 1] << 8;
        }
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        text.push_back('=');
    }
    return text;
}

std::string Base64::encodeWithLineBreaks(std::string_view bytes) {
    std::string plain = encode(bytes);
    std::string text;
    text.reserve(plain.size() + plain.size() / kLineLength * 2);
    // 48 bytes make 64 characters and no break; 49 make 68, so a break and a last line of 4.
    for (std::size_t at = 0; at < plain.size(); at += kLineLength) {
        if (at > 0) {
            text.append("\r\n");
        }
        text.append(plain, at, kLineLength);
    }
    return text;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned group = 0;
    int sextets = 0;
    bool padded = false;
    for (char c : text) {
        if (c == '=') {
            padded = true;
            continue;
        }
        int value = sextetOf(c);
        if (value < 0) {
            continue;
        }
        // Tested after the skip above, so a line break behind the padding passes while "QQ==QQ" is
        // refused.
        if (padded) {
            return std::nullopt;
        }
        group = group << 6 | static_cast<unsigned>(value);
        if (++sextets == 4) {
            bytes.push_back(static_cast<char>(group >> 16));
            bytes.push_back(static_cast<char>(group >> 8));
            bytes.push_back(static_cast<char>(group));
            group = 0;
            sextets = 0;
        }
    }
    // A single character carries 6 bits, too few for a byte.
    if (sextets == 1) {
        return std::nullopt;
    }
    // Left-over low bits are dropped: "SGk" leaves 18 bits, where >> 10 gives 0x48 and >> 2 gives
    // 0x69.
    if (sextets == 2) {
        bytes.push_back(static_cast<char>(group >> 4));
    } else if (sextets == 3) {
        bytes.push_back(static_cast<char>(group >> 10));
        bytes.push_back(static_cast<char>(group >> 2));
    }
    return bytes;
}

}  // namespace oskit
