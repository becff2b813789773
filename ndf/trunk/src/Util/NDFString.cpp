/*
 * Provides string helpers for char texts and 16-bit units, and converts between those units and
 * UTF-8. Both converters have a sizing mode, chosen by an output size of 0, that answers an upper
 * bound without writing. In their normal mode they terminate the output and return a count that
 * includes the terminator.
 */
#include "ndf/trunk/src/Util/NDFString.h"

#include <cassert>
#include <cstring>

namespace {

constexpr NDFWChar kReplacementUnit = 0xFFFD;

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence a lead byte starts, as far as the input holds its continuation bytes.
uint32_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

uint32_t NDFStrLen(const char* text) { return text ? static_cast<uint32_t>(std::strlen(text)) : 0; }

uint32_t NDFWcsLen(const NDFWChar* text)
{
    uint32_t n = 0;
    while (text && text[n]) ++n;
    return n;
}

void NDFStrNCopy(char* dst, const char* src, size_t n)
{
    size_t i = 0;
    for (; i < n && src && src[i]; ++i) dst[i] = src[i];
    for (; i < n; ++i) dst[i] = 0;
}

char* NDFStrCat(char* dst, const char* src)
{
    // The caller must have room in dst for both texts and the terminator; a null src leaves dst
    // unchanged.
    if (!dst) return nullptr;
    if (src) std::strcat(dst, src);
    return dst;
}

// Folds ASCII letters alone and compares bytes as unsigned, so bytes from 0x80 up sort after
// ASCII. Neither argument may be null.
int32_t NDFStrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(FoldAscii(*a));
        const unsigned char cb = static_cast<unsigned char>(FoldAscii(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

uint32_t NDFUnicodeStrNcopy(NDFWChar* pdestString, const NDFWChar* psrcString, uint32_t nChars)
{
    assert(pdestString && psrcString);
    uint32_t n = 0;
    while (n < nChars && psrcString[n]) {
        pdestString[n] = psrcString[n];
        ++n;
    }
    if (n < nChars) pdestString[n] = 0;
    return n;
}

uint32_t NDFWCharToUTF8(const NDFWChar* source, uint32_t count, char* target, uint32_t targetSize)
{
    // A 16-bit unit needs at most three bytes: 10 units answer 31 with the terminator.
    if (targetSize == 0) return count * 3 + 1;
    uint32_t written = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const NDFWChar unit = source[i];
        uint8_t bytes[3];
        uint32_t n;
        if (unit < 0x80) {
            bytes[0] = static_cast<uint8_t>(unit);
            n = 1;
        } else if (unit < 0x800) {
            // Unit 0x00E9 becomes C3 A9.
            bytes[0] = static_cast<uint8_t>(0xC0 | (unit >> 6));
            bytes[1] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
            n = 2;
        } else {
            // Unit 0x20AC becomes E2 82 AC.
            bytes[0] = static_cast<uint8_t>(0xE0 | (unit >> 12));
            bytes[1] = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
            bytes[2] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
            n = 3;
        }
        // Stops before a sequence that would not fit whole beside the terminator, so the output
        // never ends in half a character.
        if (written + n + 1 > targetSize) break;
        std::memcpy(target + written, bytes, n);
        written += n;
    }
    target[written] = 0;
    return written + 1;
}

uint32_t NDFUTF8ToWChar(const uint8_t* utf8, uint32_t length, NDFWChar* out, uint32_t outCount)
{
    if (outCount == 0) return length + 1;
    uint32_t in = 0;
    uint32_t units = 0;
    while (in < length && units < outCount) {
        const uint8_t lead = utf8[in];
        const uint32_t need = SequenceLength(lead);
        uint32_t have = 1;
        while (have < need && in + have < length && IsContinuation(utf8[in + have])) ++have;
        // One replacement stands for the lead and the continuation bytes found after it. The byte
        // that broke the sequence is read again as a lead: E2 82 41 gives U+FFFD, then 'A'.
        if (have < need || need == 4) {
            out[units++] = kReplacementUnit;
        } else if (need == 1) {
            out[units++] = lead;
        } else if (need == 2) {
            out[units++] = static_cast<NDFWChar>(((lead & 0x1F) << 6) | (utf8[in + 1] & 0x3F));
        } else {
            out[units++] = static_cast<NDFWChar>(((lead & 0x0F) << 12) | ((utf8[in + 1] & 0x3F) << 6) |
                                                 (utf8[in + 2] & 0x3F));
        }
        in += have;
    }
    if (units < outCount) {
        out[units] = 0;
        return units + 1;
    }
    // The output is full, so its last unit gives way to the terminator: "abc" with outCount 3
    // yields "ab" and returns 3.
    out[outCount - 1] = 0;
    return outCount;
}

// Going through int32_t drops the fraction and turns -1.0f into 0xFFFFFFFF; converting a negative
// float straight to unsigned is undefined.
uint32_t NDFFloatToUInt(float value) { return static_cast<uint32_t>(static_cast<int32_t>(value)); }
