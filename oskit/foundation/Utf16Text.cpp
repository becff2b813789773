/*
 * Measures and cuts UTF-8 text by UTF-16 code units without converting it, and converts between
 * the two encodings. Measuring rests on walk, which steps by lead bytes alone and does not
 * validate; the offset helpers add up unit widths until they reach the index asked for. The
 * conversions use Utf8Decoder instead: malformed UTF-8 becomes U+FFFD, while unpaired surrogates
 * make the whole result absent.
 */
#include "oskit/foundation/Utf16Text.h"

#include <algorithm>

#include "oskit/foundation/Utf8Decoder.h"

namespace oskit {

namespace {

// Byte length of the UTF-8 sequence led by `lead`; a stray byte counts as one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Calls step(byteOffset, bytes, units) for each character until it returns false.
template <typename Step>
void walk(std::string_view utf8, Step step) {
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        // A sequence cut off by the end of the text is clipped to the bytes left, so the offset
        // cannot run past the end.
        std::size_t bytes = std::min(sequenceLength(static_cast<unsigned char>(utf8[offset])),
                                     utf8.size() - offset);
        // Four-byte sequences stand for characters above U+FFFF, which take a surrogate pair.
        std::size_t units = bytes == 4 ? 2 : 1;
        if (!step(offset, bytes, units)) {
            return;
        }
        offset += bytes;
    }
}

// Byte offset of the first character starting at or after unit `unitIndex`.
std::size_t offsetRoundingUp(std::string_view utf8, std::size_t unitIndex) {
    std::size_t units = 0;
    std::size_t result = utf8.size();
    walk(utf8, [&](std::size_t offset, std::size_t, std::size_t width) {
        // In "a😀b", unit 2 lies inside the pair: rounding up gives byte 5, the start of "b".
        if (units >= unitIndex) {
            result = offset;
            return false;
        }
        units += width;
        return true;
    });
    return result;
}

// Byte offset just past the last character that ends at or before unit `unitIndex`.
std::size_t offsetRoundingDown(std::string_view utf8, std::size_t unitIndex) {
    std::size_t units = 0;
    std::size_t result = utf8.size();
    walk(utf8, [&](std::size_t offset, std::size_t, std::size_t width) {
        // In "a😀b", unit 2 gives byte 1 here, as the pair would end at unit 3.
        if (units + width > unitIndex) {
            result = offset;
            return false;
        }
        units += width;
        return true;
    });
    return result;
}

}  // namespace

std::size_t Utf16Text::length(std::string_view utf8) {
    std::size_t units = 0;
    walk(utf8, [&](std::size_t, std::size_t, std::size_t width) {
        units += width;
        return true;
    });
    return units;
}

std::string Utf16Text::substring(std::string_view utf8, std::size_t location, std::size_t count) {
    // Clamped, as location + count could wrap around to a small number.
    std::size_t end = count > npos - location ? npos : location + count;
    std::size_t first = offsetRoundingUp(utf8, location);
    std::size_t last = offsetRoundingDown(utf8, end);
    // A range that covers only half a pair holds no whole character: location 1, count 1 in "a😀b"
    // gives an empty text.
    if (last <= first) {
        return {};
    }
    return std::string(utf8.substr(first, last - first));
}

std::string Utf16Text::prefix(std::string_view utf8, std::size_t count) {
    return substring(utf8, 0, count);
}

std::string Utf16Text::suffixFrom(std::string_view utf8, std::size_t location) {
    return substring(utf8, location, npos);
}

std::size_t Utf16Text::byteOffset(std::string_view utf8, std::size_t unitIndex) {
    return offsetRoundingDown(utf8, unitIndex);
}

std::size_t Utf16Text::unitIndex(std::string_view utf8, std::size_t offset) {
    // An offset inside a character counts the part before it as one unit: byte 3 in "a😀b" gives 2.
    return length(utf8.substr(0, std::min(offset, utf8.size())));
}

std::u16string Utf16Text::toUtf16(std::string_view utf8) {
    std::u16string units;
    // Enough for any text, as no character takes more units than it has UTF-8 bytes.
    units.reserve(utf8.size());
    while (!utf8.empty()) {
        Utf8Decoder decoder(utf8);
        char32_t character = 0;
        while (decoder.next(character)) {
            if (character >= 0x10000) {
                character -= 0x10000;
                // U+1F600 less 0x10000 is 0xF600: the top bits 0x3D give 0xD83D, the low ten bits
                // 0x200 give 0xDE00.
                units.push_back(static_cast<char16_t>(0xD800 + (character >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + (character & 0x3FF)));
            } else {
                units.push_back(static_cast<char16_t>(character));
            }
        }
        if (decoder.isValid()) {
            break;
        }
        units.push_back(u'\uFFFD');
        // Decoding starts afresh behind the bad byte. At least one byte goes each round, so the
        // loop ends.
        utf8.remove_prefix(decoder.offset() + 1);
    }
    return units;
}

std::optional<std::string> Utf16Text::fromUtf16(std::u16string_view units) {
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        // A low surrogate met here has no high one before it, since a proper pair is consumed
        // whole below.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            // The increment takes the low half along: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        Utf8Decoder::append(text, unit);
    }
    return text;
}

}  // namespace oskit
