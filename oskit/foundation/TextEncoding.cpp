/*
 * Checks UTF-8 and converts it to and from Latin-1, with Utf8Decoder reading the characters. Its
 * loop ends at the end of the text and at malformed bytes alike, so isValid() is asked afterwards
 * to tell which.
 */
#include "oskit/foundation/TextEncoding.h"

#include "oskit/foundation/Utf8Decoder.h"

namespace oskit {

bool TextEncoding::isValidUtf8(std::string_view bytes) {
    Utf8Decoder decoder(bytes);
    char32_t character = 0;
    while (decoder.next(character)) {
    }
    return decoder.isValid();
}

std::optional<std::string> TextEncoding::utf8Text(std::string_view bytes) {
    if (!isValidUtf8(bytes)) {
        return std::nullopt;
    }
    return std::string(bytes);
}

std::string TextEncoding::latin1ToUtf8(std::string_view latin1) {
    std::string text;
    text.reserve(latin1.size());
    for (unsigned char byte : latin1) {
        if (byte < 0x80) {
            text.push_back(static_cast<char>(byte));
        } else {
            // The top two bits go into the lead byte, the low six into the second: 0xE9 becomes
            // 0xC3 0xA9.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

std::optional<std::string> TextEncoding::utf8ToLatin1(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    Utf8Decoder decoder(utf8);
    char32_t character = 0;
    while (decoder.next(character)) {
        if (character > 0xFF) {
            return std::nullopt;
        }
        latin1.push_back(static_cast<char>(character));
    }
    // What was converted before malformed bytes is dropped, not returned.
    if (!decoder.isValid()) {
        return std::nullopt;
    }
    return latin1;
}

}  // namespace oskit
