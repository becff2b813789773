#pragma once

#include <string>
#include <string_view>

// The engine's own conversions of display names: one UTF-16 unit per UTF-8 sequence of at most
// three bytes, no surrogate pairs, as peers of the meeting write them.
class TBNameText {
 public:
  // A lead byte of 0xF0 or more cannot become one unit: its sequence is skipped.
  static std::u16string FromUtf8(std::string_view aUtf8);
  static std::string ToUtf8(std::u16string_view aUnits);
};
