/*
 * Converts display names between UTF-8 and UTF-16 units, one unit at a time and without reporting
 * errors.
 */
#include "ZAVudeRIV/src/conf/engine/TBNameText.h"

std::u16string TBNameText::FromUtf8(std::string_view aUtf8) {
  std::u16string units;
  size_t i = 0;
  // Gives the low six bits of a following byte, or 0 past the end, so a cut-off sequence reads
  // nothing outside the text.
  auto next = [&](size_t aAt) { return aAt < aUtf8.size() ? static_cast<unsigned char>(aUtf8[aAt]) & 0x3F : 0; };
  while (i < aUtf8.size()) {
    const auto lead = static_cast<unsigned char>(aUtf8[i]);
    if (lead < 0x80) {
      units.push_back(lead);
      i += 1;
    } else if (lead < 0xE0) {
      // For C3 A9 this is (3 << 6) | 0x29 = 0xE9.
      units.push_back(static_cast<char16_t>(((lead & 0x1F) << 6) | next(i + 1)));
      i += 2;
    } else if (lead < 0xF0) {
      // For E4 BD A0 this is 0x4000 | 0xF40 | 0x20 = 0x4F60.
      units.push_back(static_cast<char16_t>(((lead & 0x0F) << 12) | (next(i + 1) << 6) | next(i + 2)));
      i += 3;
    } else {
      i += 4;
    }
  }
  return units;
}

std::string TBNameText::ToUtf8(std::u16string_view aUnits) {
  std::string text;
  for (const char16_t unit : aUnits) {
    // A zero unit ends the text, and what follows it is dropped.
    if (unit == 0) break;
    if (unit < 0x80) {
      text.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (unit >> 6)));
      text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xE0 | (unit >> 12)));
      text.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  return text;
}
