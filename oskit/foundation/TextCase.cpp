/*
 * Maps letter case by two separate routes. The Unicode one decodes UTF-8 into an ICU string, maps
 * that and encodes it again; the ASCII one folds single bytes without ICU.
 */
#include "oskit/foundation/TextCase.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace oskit {

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string toUtf8(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

}  // namespace

std::string TextCase::lowercase(std::string_view utf8) {
    return toUtf8(fromUtf8(utf8).toLower(icu::Locale::getRoot()));
}

// The length may change: "ß" becomes "SS".
std::string TextCase::uppercase(std::string_view utf8) {
    return toUtf8(fromUtf8(utf8).toUpper(icu::Locale::getRoot()));
}

std::string TextCase::asciiLowercase(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        c = foldAscii(c);
    }
    return lowered;
}

int TextCase::asciiCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, since a signed char would sort bytes from 0x80 before the ASCII
        // ones.
        auto left = static_cast<unsigned char>(foldAscii(a[i]));
        auto right = static_cast<unsigned char>(foldAscii(b[i]));
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    // Equal as far as the shorter text goes, so the shorter sorts first: "ab" before "ABC".
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

bool TextCase::equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && asciiCaseInsensitiveCompare(a, b) == 0;
}

}  // namespace oskit
