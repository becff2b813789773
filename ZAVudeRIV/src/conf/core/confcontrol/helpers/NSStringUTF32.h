#pragma once
// Text conversions between the engine's UTF-8, UTF-16 and UTF-32 texts and ours, the sort key of
// participant names, MD5 and the undoing of XML escapes. No state.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/NSTextAlignment.h"
#include "oskit/ui/UIFont.h"

// Encodes UTF-16 units one by one (surrogate halves as three bytes each, never combined) and
// ends with a zero byte; returns the bytes written including it. A size of 0 writes nothing and
// returns 3 × count + 1, the size that always suffices; a unit that would leave no room for the
// zero byte stops the conversion.
size_t TBUnicodeToUtf8(const char16_t* aUnits, size_t aCount, char* aOut, size_t aOutSize);

class NSStringUTF32 {
 public:
  // Each is absent for a null input or for bytes that are not valid UTF-8.
  static std::optional<std::string> TBstringWithUTF8String(const char* aBytes);
  // Code points written in the 1-to-6-byte form, so those above U+10FFFF give no text.
  static std::optional<std::string> TBstringWithUTF32String(const char32_t* aCodePoints);
  // Each unit widened by itself: surrogate pairs give no text.
  static std::optional<std::string> TBstringWithUTF16String(const char16_t* aUnits);
  // Through TBUnicodeToUtf8; a null input gives the empty text.
  static std::optional<std::string> TBstringWithUnicodeString(const char16_t* aUnits);
  // The sort key of a name: its GBK bytes with ASCII lower case raised and "~" moved to 0x7F,
  // read back as HZ-GB-2312. Empty when the name has no GBK form.
  static std::string TBstringWithGBKString(std::string_view aText);
  // 32 lower-case hexadecimal digits of the MD5 of the text up to its first zero byte.
  static std::string md5(std::string_view aText);
  // Drops backslashes (the character after one stays) and undoes the five XML entities.
  static std::string inverseTranslate(std::string_view aText);
  // The size the text needs inside the given size, in whole points. Lines break between words
  // whatever the mode: the mode only chooses where a cut text ends, which leaves the size alone.
  static oskit::ui::CGSize sizeForString_font_constrainedToSize_lineBreakMode(const std::string& aText,
                                                                             const oskit::ui::UIFont& aFont,
                                                                             oskit::ui::CGSize aMaxSize,
                                                                             oskit::ui::NSLineBreakMode aMode);
};
