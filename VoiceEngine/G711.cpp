#include "VoiceEngine/G711.h"

#include <algorithm>

namespace voe {

namespace {

constexpr int muLawBias = 0x21;   // on 14-bit magnitudes
constexpr int muLawClip = 8159;

// The segment of a magnitude: how many times it exceeds the doubling limits from the first one.
int segmentOf(int magnitude, int firstSegmentLimit)
{
    int segment = 0;
    for (int limit = firstSegmentLimit; segment < 8 && magnitude > limit; limit = (limit << 1) | 1) {
        ++segment;
    }
    return segment;
}

}  // namespace

std::uint8_t G711::linearToMuLaw(std::int16_t sample)
{
    int value = std::min((sample + 2) >> 2, 8191);  // mu-law works on 14 bits, rounded to nearest
    int mask = value < 0 ? 0x7F : 0xFF;
    int magnitude = value < 0 ? -value : value;
    if (magnitude > muLawClip) {
        magnitude = muLawClip;
    }
    magnitude += muLawBias;
    int segment = segmentOf(magnitude, 0x3F);
    if (segment >= 8) {
        return static_cast<std::uint8_t>(0x7F ^ mask);
    }
    int code = (segment << 4) | ((magnitude >> (segment + 1)) & 0x0F);
    return static_cast<std::uint8_t>(code ^ mask);
}

std::int16_t G711::muLawToLinear(std::uint8_t code)
{
    int inverted = ~code & 0xFF;
    int segment = (inverted >> 4) & 0x07;
    // Decoded on the 16-bit scale, where the bias is four times the 14-bit one.
    int magnitude = (((inverted & 0x0F) << 3) + 4 * muLawBias) << segment;
    magnitude -= 4 * muLawBias;
    return static_cast<std::int16_t>((inverted & 0x80) ? -magnitude : magnitude);
}

std::uint8_t G711::linearToALaw(std::int16_t sample)
{
    int value = std::min((sample + 4) >> 3, 4095);  // A-law works on 13 bits, rounded to nearest
    int sign = value >= 0 ? 0x80 : 0;
    int magnitude = value >= 0 ? value : -value - 1;
    int segment = segmentOf(magnitude, 0x1F);
    int code;
    if (segment >= 8) {
        code = 0x7F;
    } else {
        int mantissa = segment < 2 ? (magnitude >> 1) & 0x0F : (magnitude >> segment) & 0x0F;
        code = (segment << 4) | mantissa;
    }
    return static_cast<std::uint8_t>((code | sign) ^ 0x55);
}

std::int16_t G711::aLawToLinear(std::uint8_t code)
{
    int value = code ^ 0x55;
    int segment = (value >> 4) & 0x07;
    int magnitude = (value & 0x0F) << 4;
    if (segment == 0) {
        magnitude += 8;
    } else {
        magnitude += 0x108;
        if (segment > 1) {
            magnitude <<= segment - 1;
        }
    }
    return static_cast<std::int16_t>((value & 0x80) ? magnitude : -magnitude);
}

}  // namespace voe
