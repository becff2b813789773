/*
 * Turns each three bytes into four 6-bit alphabet indexes and pads a shorter last group.
 */
#include "platform/network/RtBase64.h"

void RtBase64Encode(const unsigned char* data, size_t length, CRtString& text) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  text.clear();
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((length + 2) / 3 * 4);
  size_t at = 0;
  for (; at + 3 <= length; at += 3) {
    unsigned group = data[at] << 16 | data[at + 1] << 8 | data[at + 2];
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += kAlphabet[group >> 6 & 63];
    text += kAlphabet[group & 63];
  }
  size_t rest = length - at;
  if (rest == 0) return;
  // Missing bytes count as zero bits: the single byte 0x4D gives "TQ==".
  unsigned group = data[at] << 16 | (rest == 2 ? data[at + 1] << 8 : 0);
  text += kAlphabet[group >> 18 & 63];
  text += kAlphabet[group >> 12 & 63];
  text += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
  text += '=';
}
