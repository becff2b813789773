/*
 * Packs a 16-bit sample into a sign, a 3-bit segment and a 4-bit mantissa, and unpacks it again,
 * by arithmetic instead of tables. Each encoder rounds to its law's precision, then finds the
 * segment by its upper end.
 */
#include "servers/conference/G711.h"

#include <algorithm>

namespace {

constexpr int kMuLawBias = 0x84;
constexpr int kMuLawClip = 32635;  // 8159 in fourteen bits

// The sample with the lowest bits dropped, rounded to the nearest and kept within the bound.
int Rounded(int16_t aSample, int aDroppedBits, int aBound) {
  const int rounded = (aSample + (1 << (aDroppedBits - 1))) >> aDroppedBits;
  // Rounding can pass the top: 32767 with two bits dropped gives 32769 >> 2 = 8192, cut to 8191.
  return std::min(rounded, aBound);
}

}  // namespace

int16_t G711::DecodeMuLaw(uint8_t aByte) {
  // The byte travels inverted: 0xFF becomes 0 and decodes to 132 - 132 = 0, while 0x00 decodes to
  // 132 - 32256 = -32124.
  const int byte = ~aByte & 0xFF;
  const int exponent = (byte >> 4) & 7;
  const int magnitude = (((byte & 0x0F) << 3) + kMuLawBias) << exponent;
  return static_cast<int16_t>((byte & 0x80) ? kMuLawBias - magnitude : magnitude - kMuLawBias);
}

uint8_t G711::EncodeMuLaw(int16_t aSample) {
  // Fourteen bits, rounded, in segments ending at these values.
  static constexpr int kSegmentEnds[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
  int sample = Rounded(aSample, 2, 8191);
  int mask = 0xFF;
  if (sample < 0) {
    sample = -sample;
    mask = 0x7F;
  }
  // At most 8158 + 33 = 8191, the end of the last segment. A sample of 1000 gives 250 + 33 = 283,
  // segment 3, mantissa 1, byte 0xCE, which decodes to 988.
  sample = std::min(sample, kMuLawClip >> 2) + (kMuLawBias >> 2);
  int segment = 0;
  while (segment < 8 && sample > kSegmentEnds[segment]) ++segment;
  if (segment == 8) return static_cast<uint8_t>(0x7F ^ mask);
  return static_cast<uint8_t>(((segment << 4) | ((sample >> (segment + 1)) & 0x0F)) ^ mask);
}

int16_t G711::DecodeALaw(uint8_t aByte) {
  const int byte = aByte ^ 0x55;
  const int exponent = (byte >> 4) & 7;
  int magnitude = (byte & 0x0F) << 4;
  magnitude = exponent == 0 ? magnitude + 8 : (magnitude + 0x108) << (exponent - 1);
  return static_cast<int16_t>((byte & 0x80) ? magnitude : -magnitude);
}

uint8_t G711::EncodeALaw(int16_t aSample) {
  // Thirteen bits, rounded, in segments ending at these values.
  static constexpr int kSegmentEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int sample = Rounded(aSample, 3, 4095);
  int mask = 0xD5;
  if (sample < 0) {
    mask = 0x55;
    // Shifted by one, so -1 takes magnitude 0 and -4096 still fits as 4095.
    sample = -sample - 1;
  }
  int segment = 0;
  while (segment < 8 && sample > kSegmentEnds[segment]) ++segment;
  if (segment == 8) return static_cast<uint8_t>(0x7F ^ mask);
  // Segments 0 and 1 have the same step, hence the same shift.
  const int mantissa = (segment < 2 ? sample >> 1 : sample >> segment) & 0x0F;
  return static_cast<uint8_t>(((segment << 4) | mantissa) ^ mask);
}
