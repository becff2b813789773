#include "VoiceEngine/G711.h"

namespace voe {

namespace {

constexpr int muLawBias = 0x84;
constexpr int muLawClip = 32635;

// Index of the highest set bit of a value below 256 shifted right by the segment base.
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
    int value = sample;
    int sign = value < 0 ? 0x80 : 0;
    int magnitude = value < 0 ? -value : value;
    if (magnitude > muLawClip) {
        magnitude = muLawClip;
    }
    magnitude += muLawBias;
    int segment = segmentOf(magnitude >> 7, 1);
    int mantissa = (magnitude >> (segment + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (segment << 4) | mantissa));
}

std::int16_t G711::muLawToLinear(std::uint8_t code)
{
    int inverted = ~code & 0xFF;
    int segment = (inverted >> 4) & 0x07;
    int magnitude = (((inverted & 0x0F) << 3) + muLawBias) << segment;
    magnitude -= muLawBias;
    return static_cast<std::int16_t>((inverted & 0x80) ? -magnitude : magnitude);
}

std::uint8_t G711::linearToALaw(std::int16_t sample)
{
    int value = sample >> 3;  // A-law works on 13 bits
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
