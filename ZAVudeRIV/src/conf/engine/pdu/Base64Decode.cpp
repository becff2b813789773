/*
 * Turns Base64 text into raw bytes: each character becomes a six-bit value, four of them gather
 * into 24 bits, and those go out as three bytes, highest first.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/Base64Decode.h"

#include <cstdint>

namespace {

int SextetOf(char aCharacter) {
  if (aCharacter >= 'A' && aCharacter <= 'Z') return aCharacter - 'A';
  if (aCharacter >= 'a' && aCharacter <= 'z') return aCharacter - 'a' + 26;
  if (aCharacter >= '0' && aCharacter <= '9') return aCharacter - '0' + 52;
  if (aCharacter == '+') return 62;
  if (aCharacter == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Decode(const char* aText, size_t aLength) {
  std::string bytes;
  if (!aText) return bytes;
  uint32_t group = 0;
  int count = 0;
  for (size_t i = 0; i < aLength; ++i) {
    const int sextet = SextetOf(aText[i]);
    if (sextet < 0) break;
    group = (group << 6) | static_cast<uint32_t>(sextet);
    if (++count == 4) {
      bytes.push_back(static_cast<char>(group >> 16));
      bytes.push_back(static_cast<char>(group >> 8));
      bytes.push_back(static_cast<char>(group));
      group = 0;
      count = 0;
    }
  }
  // Two leftover characters hold 12 bits and three hold 18, so the shift is 4 or 10. "QUI=" leaves
  // 66824: >> 10 gives 65 and >> 2, cut to a byte, gives 66, which is "AB".
  if (count >= 2) bytes.push_back(static_cast<char>(group >> (6 * count - 8)));
  if (count == 3) bytes.push_back(static_cast<char>(group >> 2));
  return bytes;
}
