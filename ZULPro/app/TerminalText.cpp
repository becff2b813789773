/*
 * Copies text in runs: a decoder goes as far as the bytes are valid, the byte that stopped it is
 * escaped, and a new decoder starts behind that byte.
 */
#include "ZULPro/app/TerminalText.h"

#include <cstdio>

#include "oskit/foundation/Utf8Decoder.h"

namespace {

bool isControl(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

// "\x1b" for a byte, "\u009b" for a character beyond ASCII.
void appendEscape(std::string& shown, unsigned value, bool character) {
    char escape[8];
    std::snprintf(escape, sizeof escape, character ? "\\u%04x" : "\\x%02x", value);
    shown += escape;
}

}  // namespace

std::string TerminalText::shown(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        oskit::Utf8Decoder decoder(text.substr(at));
        char32_t character = 0;
        while (decoder.next(character)) {
            if (!isControl(character)) {
                oskit::Utf8Decoder::append(shown, character);
            } else {
                appendEscape(shown, static_cast<unsigned>(character), character >= 0x80);
            }
        }
        at += decoder.offset();
        if (at < text.size()) {  // a byte that starts no character
            // Where char is signed, a 0xFF byte without this cast would widen to 0xFFFFFFFF and
            // print eight digits.
            appendEscape(shown, static_cast<unsigned char>(text[at]), false);
            ++at;
        }
    }
    return shown;
}
