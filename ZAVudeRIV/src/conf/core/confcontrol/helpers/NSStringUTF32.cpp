/*
 * Converts the engine's texts to UTF-8, builds sort keys for names, and offers small helpers for
 * hashing, unescaping and measuring text. UTF-16 text is converted in two passes, one for the
 * buffer size and one for the bytes. A sort key goes from UTF-8 to GBK, gets its letters raised to
 * upper case, is read back as HZ and ends as UTF-8 again. No state is kept between calls.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"

#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/StringReplaceAll.h"
#include "oskit/foundation/Md5.h"
#include "oskit/foundation/TextEncoding.h"
#include "oskit/ui/NSStringDrawing.h"

// With an output size of 0 this only returns the largest size needed, three bytes per unit and one
// for the terminating zero, and does not touch aOut. Otherwise it returns the bytes written, the
// zero included.
size_t TBUnicodeToUtf8(const char16_t* aUnits, size_t aCount, char* aOut, size_t aOutSize) {
  if (aOutSize == 0) return 3 * aCount + 1;
  size_t written = 0;
  for (size_t i = 0; i < aCount; ++i) {
    const char16_t unit = aUnits[i];
    const size_t length = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    // The extra byte keeps room for the terminating zero. A character that does not fit whole is
    // left out: 4 bytes hold one three-byte character and the zero, and a second character ends
    // the loop.
    if (written + length + 1 > aOutSize) break;
    if (length == 1) {
      aOut[written++] = static_cast<char>(unit);
    } else if (length == 2) {
      aOut[written++] = static_cast<char>(0xC0 | (unit >> 6));
      aOut[written++] = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // U+4E2D becomes E4 B8 AD: the top 4 bits go into the lead byte and 6 bits into each of the
      // two that follow.
      aOut[written++] = static_cast<char>(0xE0 | (unit >> 12));
      aOut[written++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      aOut[written++] = static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  aOut[written++] = '\0';
  return written;
}

std::optional<std::string> NSStringUTF32::TBstringWithUTF8String(const char* aBytes) {
  if (!aBytes) return std::nullopt;
  return oskit::TextEncoding::utf8Text(aBytes);
}

std::optional<std::string> NSStringUTF32::TBstringWithUTF32String(const char32_t* aCodePoints) {
  if (!aCodePoints) return std::nullopt;
  std::string bytes;
  for (const char32_t* point = aCodePoints; *point; ++point) {
    const uint32_t c = *point;
    // The older 1-to-6-byte form: lead byte marks the length, six payload bits per follow byte.
    const int follow = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : c < 0x200000 ? 3 : c < 0x4000000 ? 4 : 5;
    static constexpr uint8_t kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    // For U+1F600 three bytes follow, so the lead is F0 and the rest are 9F 98 80. For a plain
    // ASCII character the shift below starts at -6 and nothing is added.
    bytes.push_back(static_cast<char>(kLeadMarks[follow] | (c >> (6 * follow))));
    for (int shift = 6 * (follow - 1); shift >= 0; shift -= 6) bytes.push_back(static_cast<char>(0x80 | ((c >> shift) & 0x3F)));
  }
  return oskit::TextEncoding::utf8Text(bytes);
}

std::optional<std::string> NSStringUTF32::TBstringWithUTF16String(const char16_t* aUnits) {
  if (!aUnits) return std::nullopt;
  std::u32string widened;
  for (const char16_t* unit = aUnits; *unit; ++unit) widened.push_back(*unit);
  return TBstringWithUTF32String(widened.c_str());
}

std::optional<std::string> NSStringUTF32::TBstringWithUnicodeString(const char16_t* aUnits) {
  // Null gives an empty text here, while the other conversions above return no value for it.
  if (!aUnits) return std::string();
  const std::u16string_view units(aUnits);
  // The size is at least 1 even for an empty text, so the zero always fits and written - 1 below
  // cannot go under 0.
  std::vector<char> buffer(TBUnicodeToUtf8(units.data(), units.size(), nullptr, 0));
  const size_t written = TBUnicodeToUtf8(units.data(), units.size(), buffer.data(), buffer.size());
  return oskit::TextEncoding::utf8Text(std::string_view(buffer.data(), written - 1));
}

namespace {

constexpr size_t kSortKeyBufferBytes = 1024;

// Gives the whole text in GBK or no value, not a cut-off part. At two bytes each, 511 Chinese
// characters take 1022 bytes and fit, while 512 exceed the 1023 available.
std::optional<std::string> NSStringUTF32GbkBytes(std::string_view aText) {
  iconv_t converter = iconv_open("GBK", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // iconv takes a pointer to non-const input and moves it forward, so it works on a copy.
  std::string input(aText);
  char output[kSortKeyBufferBytes];
  char* in = input.data();
  size_t inLeft = input.size();
  char* out = output;
  // One byte stays free for the terminating zero of the original buffer.
  size_t outLeft = sizeof(output) - 1;
  const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  // Closed before the result is checked, so the converter is released on failure too.
  iconv_close(converter);
  if (result == static_cast<size_t>(-1)) return std::nullopt;
  // iconv has moved out to just past the last byte written, which gives the length.
  return std::string(output, out);
}

// GBK bytes from 0x80 are no HZ text; each is read as the character of the same number, which
// keeps the GBK order of Chinese names in the key.
void NSStringUTF32HighBytesAsLatin1(const void*, UConverterToUnicodeArgs* aArgs, const char* aCodeUnits,
                                    int32_t aLength, UConverterCallbackReason aReason, UErrorCode* aError) {
  // Higher reasons report a reset, close or clone of the converter and carry no bytes to read.
  if (aReason > UCNV_IRREGULAR) return;
  *aError = U_ZERO_ERROR;
  for (int32_t i = 0; i < aLength; ++i) {
    // Going through unsigned char keeps byte 0xD6 as U+00D6; where char is signed, a direct
    // conversion would give 0xFFD6.
    const UChar character = static_cast<unsigned char>(aCodeUnits[i]);
    ucnv_cbToUWriteUChars(aArgs, &character, 1, 0, aError);
  }
}

std::string NSStringUTF32ReadHz(const std::string& aBytes) {
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("HZ-GB-2312", &error), ucnv_close);
  if (U_FAILURE(error)) return std::string();
  // Must be set before the conversion, since the converter's default callback would put a
  // substitution character in place of these bytes.
  ucnv_setToUCallBack(converter.get(), NSStringUTF32HighBytesAsLatin1, nullptr, nullptr, nullptr, &error);
  std::u16string units(aBytes.size() * 2 + 1, u'\0');
  const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(units.data()),
                                       static_cast<int32_t>(units.size()), aBytes.data(),
                                       static_cast<int32_t>(aBytes.size()), &error);
  if (U_FAILURE(error)) return std::string();
  // Cuts the buffer to the units really written, so its unused zeros do not get into the key.
  units.resize(length);
  std::vector<char> buffer(TBUnicodeToUtf8(units.data(), units.size(), nullptr, 0));
  const size_t written = TBUnicodeToUtf8(units.data(), units.size(), buffer.data(), buffer.size());
  return std::string(buffer.data(), written - 1);
}

}  // namespace

// "Bob" followed by U+4E2D becomes the bytes 42 4F 42 D6 D0 and then the key "BOB" with U+00D6 and
// U+00D0. A text that GBK cannot take gives an empty key.
std::string NSStringUTF32::TBstringWithGBKString(std::string_view aText) {
  std::optional<std::string> bytes = NSStringUTF32GbkBytes(aText);
  if (!bytes) return std::string();
  for (char& byte : *bytes) {
    // Raising the letters lets "bob" and "Bob" share one key, so case does not affect the order.
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 0x20);
    // Keeps HZ escape sequences ("~{", "~}") out of the bytes.
    else if (byte == '~') byte = 0x7F;
  }
  return NSStringUTF32ReadHz(*bytes);
}

std::string NSStringUTF32::md5(std::string_view aText) {
  // Only the part before the first zero byte is hashed; without one, find returns npos and the
  // whole text is taken.
  const std::string digest = oskit::Md5::digest(aText.substr(0, aText.find('\0')));
  std::string hex;
  char pair[3];
  // Unsigned bytes keep values from 0x80 at two hex digits. The format pads small ones, so 0x0A
  // gives "0a", and the third char of pair holds the zero.
  for (const unsigned char byte : digest) {
    std::snprintf(pair, sizeof(pair), "%02x", byte);
    hex += pair;
  }
  return hex;
}

std::string NSStringUTF32::inverseTranslate(std::string_view aText) {
  std::string text(aText);
  // Two backslashes in a row leave one, because the second moves into the place just checked and
  // the loop steps past it.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\\') text.erase(i, 1);  // the character moving in is not examined
  // Runs first, so its result is open to the steps below: "&amp;lt;" becomes "&lt;" and then "<".
  StringReplaceAll(text, "&amp;", "&");
  StringReplaceAll(text, "&lt;", "<");
  StringReplaceAll(text, "&gt;", ">");
  StringReplaceAll(text, "&quot;", "\"");
  StringReplaceAll(text, "&apos;", "'");
  return text;
}

// The line break mode has no name here and does not affect the result.
oskit::ui::CGSize NSStringUTF32::sizeForString_font_constrainedToSize_lineBreakMode(const std::string& aText,
                                                                                   const oskit::ui::UIFont& aFont,
                                                                                   oskit::ui::CGSize aMaxSize,
                                                                                   oskit::ui::NSLineBreakMode) {
  const oskit::ui::CGRect box = oskit::ui::NSStringDrawing::boundingRectWithSize_options_attributes(
      aText, aMaxSize, oskit::ui::NSStringDrawingUsesLineFragmentOrigin, aFont);
  // Rounded up to whole units, so a box of 40.2 by 16.5 is reported as 41 by 17 and is not smaller
  // than the text measured.
  return {std::ceil(box.size.width), std::ceil(box.size.height)};
}
