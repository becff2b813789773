/*
 * Converts user ids to and from two base-253 digits, high digit first; EncodeDigit and DecodeDigit
 * must stay exact inverses for 0 to 252.
 */
#include "platform/sdemp/SdempUid.h"

namespace {

char EncodeDigit(uint32_t aDigit) {
  uint32_t b = aDigit + 1;
  // Digit 46 becomes 48, passing over "/", and 90 becomes 93, passing over "\".
  if (b > 46) ++b;
  if (b > 91) ++b;
  return static_cast<char>(b);
}

uint32_t DecodeDigit(unsigned char aByte) {
  uint32_t b = aByte;
  if (b > 92) --b;
  if (b >= 48) --b;
  return b - 1;
}

}  // namespace

void EncodeUid(uint32_t aUid, char* aBuffer, size_t aSize) {
  if (!aBuffer || aSize < 3) return;
  aBuffer[0] = EncodeDigit((aUid / 253) % 253);
  aBuffer[1] = EncodeDigit(aUid % 253);
}

uint16_t DecodeUid(const char* aBytes) {
  if (!aBytes || (aBytes[0] == 0 && aBytes[1] == 0)) return 0;
  const auto high = static_cast<unsigned char>(aBytes[0]);
  const auto low = static_cast<unsigned char>(aBytes[1]);
  return static_cast<uint16_t>(DecodeDigit(high) * 253 + DecodeDigit(low));
}
