// Text conversions of the SDK core, the names' sort key, MD5 and the undoing of XML escapes.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cmath>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"

namespace ns_string_utf32_test {

// The count is passed on its own, so zero bytes inside the buffer stay in the result and can be
// compared.
std::string Bytes(const std::vector<char>& aBuffer, size_t aCount) { return std::string(aBuffer.data(), aCount); }

TEST(NSStringUTF32Test, TheUtf16EncoderWritesEachUnitByItselfAndStopsBeforeTheBufferEnds) {
  const char16_t units[] = {0x41, 0xE9, 0x7FF, 0x4E2D, 0xD83D, 0xDE00};
  std::vector<char> buffer(32, 'x');
  // The four units take 1, 2, 2 and 3 bytes. With the closing zero that makes 9, so the returned
  // count includes the zero.
  EXPECT_EQ(TBUnicodeToUtf8(units, 4, buffer.data(), buffer.size()), 9u);
  EXPECT_EQ(Bytes(buffer, 9), std::string("\x41\xC3\xA9\xDF\xBF\xE4\xB8\xAD", 8) + '\0');
  // Each half of the surrogate pair is written as a three-byte unit of its own: 3 + 3 + 1 = 7. A
  // combined character would have taken four bytes and the zero.
  EXPECT_EQ(TBUnicodeToUtf8(units + 4, 2, buffer.data(), buffer.size()), 7u);
  EXPECT_EQ(Bytes(buffer, 6), "\xED\xA0\xBD\xED\xB8\x80") << "surrogate halves are not combined";

  // With a size of 0 the answer is an upper bound, not the exact need. The five units would take
  // 11 bytes and a zero, while 16 is three bytes for each unit plus one.
  EXPECT_EQ(TBUnicodeToUtf8(units, 5, buffer.data(), 0), 16u);
  // The byte is the one left by the surrogate call above, which shows that the buffer was not
  // touched.
  EXPECT_EQ(buffer[0], '\xED') << "a size of 0 writes nothing";
  const char16_t abc[] = {u'a', u'b', u'c'};
  // Room is kept for the zero, so a size of 3 holds two letters and the third is dropped.
  EXPECT_EQ(TBUnicodeToUtf8(abc, 3, buffer.data(), 3), 3u);
  EXPECT_EQ(Bytes(buffer, 3), std::string("ab") + '\0');
  EXPECT_EQ(TBUnicodeToUtf8(units + 3, 1, buffer.data(), 3), 1u) << "a three-byte unit does not fit before the zero";
  EXPECT_EQ(buffer[0], '\0');
}

TEST(NSStringUTF32Test, TextsAreAbsentForNullInputAndForBytesThatAreNoUtf8) {
  // Encoded half by half, as in the test above, this pair gives bytes that are not valid UTF-8, so
  // both 16-bit conversions answer with no text.
  const char16_t pair[] = {0xD83D, 0xDE00, 0};
  const char16_t plain[] = {u'h', 0xE9, 0};
  const char32_t emoji[] = {0x1F600, 0};
  // Unicode ends at 0x10FFFF, so this is the first value past it.
  const char32_t beyond[] = {0x110000, 0};
  const char32_t far[] = {0x7FFFFFFF, 0};

  EXPECT_EQ(NSStringUTF32::TBstringWithUTF8String("h\xC3\xA9"), "hé");
  // 0xC3 opens a two-byte sequence whose second byte is not there.
  EXPECT_EQ(NSStringUTF32::TBstringWithUTF8String("\xC3"), std::nullopt);
  EXPECT_EQ(NSStringUTF32::TBstringWithUTF8String(nullptr), std::nullopt);
  EXPECT_EQ(NSStringUTF32::TBstringWithUTF32String(emoji), "\xF0\x9F\x98\x80");
  EXPECT_EQ(NSStringUTF32::TBstringWithUTF32String(beyond), std::nullopt);
  EXPECT_EQ(NSStringUTF32::TBstringWithUTF32String(far), std::nullopt) << "six bytes, no UTF-8";
  EXPECT_EQ(NSStringUTF32::TBstringWithUTF32String(nullptr), std::nullopt);
  EXPECT_EQ(NSStringUTF32::TBstringWithUTF16String(plain), "hé");
  EXPECT_EQ(NSStringUTF32::TBstringWithUTF16String(pair), std::nullopt);
  EXPECT_EQ(NSStringUTF32::TBstringWithUTF16String(nullptr), std::nullopt);
  EXPECT_EQ(NSStringUTF32::TBstringWithUnicodeString(plain), "hé");
  EXPECT_EQ(NSStringUTF32::TBstringWithUnicodeString(pair), std::nullopt);
  // For null this conversion gives an empty text, where the UTF-16 one gives none. Callers of the
  // two must test for different things.
  EXPECT_EQ(NSStringUTF32::TBstringWithUnicodeString(nullptr), "");
}

TEST(NSStringUTF32Test, TheSortKeyRaisesAsciiLetterCaseAndKeepsTheGbkOrderOfChineseNames) {
  // The tilde becomes 0x7F in the key. The expected literal is split because a C directly after
  // \x7F would be read as one more hex digit.
  EXPECT_EQ(NSStringUTF32::TBstringWithGBKString("ab~c"), "AB\x7F" "C");
  // HZ text switches modes with a tilde followed by a brace, and with each tilde replaced neither
  // switch can appear in the key.
  EXPECT_EQ(NSStringUTF32::TBstringWithGBKString("~{x~}"), "\x7F{X\x7F}") << "no HZ escape can form";
  EXPECT_EQ(NSStringUTF32::TBstringWithGBKString(""), "");
  // Li, Wang, Zhang in alphabetical order.
  const std::string li = NSStringUTF32::TBstringWithGBKString("李四");
  // The names are ordered by comparing the keys as plain strings, byte by byte, so no locale takes
  // part.
  const std::string wang = NSStringUTF32::TBstringWithGBKString("王五");
  const std::string zhang = NSStringUTF32::TBstringWithGBKString("张三");
  EXPECT_LT(li, wang);
  EXPECT_LT(wang, zhang);
  EXPECT_LT(NSStringUTF32::TBstringWithGBKString("zoe"), li) << "ASCII names come first";
  EXPECT_NE(li, NSStringUTF32::TBstringWithGBKString("李五")) << "the second character counts too";
  EXPECT_EQ(NSStringUTF32::TBstringWithGBKString("😀"), "") << "no GBK form: no key";
  // A name that does not fit gives an empty key and not a shortened one.
  EXPECT_EQ(NSStringUTF32::TBstringWithGBKString(std::string(1100, 'a') + "李"), "") << "longer than the key's buffer";
}

TEST(NSStringUTF32Test, Md5MatchesOpenSsl) {
  for (const std::string text : {"", "abc", "会议 meeting"}) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // The high half of each byte comes first and the letters are lower case, so a byte of 0x90
    // becomes "90".
    for (unsigned int i = 0; i < length; ++i) {
      static const char kDigits[] = "0123456789abcdef";
      hex += kDigits[digest[i] >> 4];
      hex += kDigits[digest[i] & 0xF];
    }
    EXPECT_EQ(NSStringUTF32::md5(text), hex) << text;
  }
  // The well-known digest of "abc" is written out as a check that does not depend on the loop
  // above.
  EXPECT_EQ(NSStringUTF32::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The explicit length of 7 keeps the zero and "def" in the argument, yet the digest equals that
  // of the first three letters.
  EXPECT_EQ(NSStringUTF32::md5(std::string("abc\0def", 7)), NSStringUTF32::md5("abc")) << "up to the first zero byte";
}

TEST(NSStringUTF32Test, InverseTranslateDropsBackslashesAndUndoesTheEntities) {
  struct Case {
    const char* in;
    const char* out;
  };
  // In the second case the text holds two backslashes and one remains: a backslash is dropped and
  // the character after it is kept. A backslash at the very end just disappears.
  for (const Case c : {Case{"\\&lt;", "<"}, Case{"a\\\\b", "a\\b"}, Case{"a&amp;b", "a&b"},
                       Case{"&quot;x&apos; &gt;", "\"x' >"}, Case{"", ""}, Case{"\\", ""}})
    EXPECT_EQ(NSStringUTF32::inverseTranslate(c.in), c.out) << c.in;
}

TEST(NSStringUTF32Test, ATextIsMeasuredInWholePointsOnAsManyLinesAsTheWidthNeeds) {
  const auto font = oskit::ui::UIFont::systemFontOfSize(15);
  const std::string text = "a participant whose name needs more than one line";
  // The limit of 10000 is far wider than the text, so this gives its one-line size for comparison.
  const auto oneLine = NSStringUTF32::sizeForString_font_constrainedToSize_lineBreakMode(
      text, font, {10000, 10000}, oskit::ui::NSLineBreakMode::byWordWrapping);
  const auto narrow = NSStringUTF32::sizeForString_font_constrainedToSize_lineBreakMode(
      text, font, {120, 10000}, oskit::ui::NSLineBreakMode::byWordWrapping);
  // A value equals its own ceiling only when it is whole.
  EXPECT_EQ(oneLine.width, std::ceil(oneLine.width));
  EXPECT_EQ(narrow.height, std::ceil(narrow.height));
  // Without this the narrow measurement would prove nothing, as the text might fit into 120 on one
  // line.
  EXPECT_GT(oneLine.width, 120);
  EXPECT_LE(narrow.width, 120);
  EXPECT_GT(narrow.height, oneLine.height);
}

}  // namespace ns_string_utf32_test
