/*
 * Checks Base64 encoding and decoding against the base64 command line tool on random bytes, and
 * against fixed texts where the line breaks or the lenient decoding matter.
 */
#include "oskit/foundation/Base64.h"

#include <gtest/gtest.h>

#include "ExternalTool.h"
#include "TempFile.h"
#include "oskit/foundation/RandomBytes.h"

using oskit::Base64;

namespace {

TEST(Base64Test, MatchesTheBase64ToolAtEveryPaddingLength) {
    // Steps of 7 meet each remainder modulo 3: sizes 0, 7 and 14 leave 0, 1 and 2 bytes over,
    // giving no, two and one padding characters.
    for (std::size_t size = 0; size <= 70; size += 7) {
        const std::string bytes = oskit::RandomBytes::generate(size);
        TempFile file(bytes);
        std::string expected = ExternalTool::output("base64 -w 0 " + file.path());
        EXPECT_EQ(Base64::encode(bytes), expected) << size;
        EXPECT_EQ(Base64::decode(expected), bytes) << size;
    }
}

TEST(Base64Test, BreaksLinesAfterEverySixtyFourCharacters) {
    // 48 bytes make exactly 64 characters, and a break goes only between lines, so none follows a
    // full last line.
    EXPECT_EQ(Base64::encodeWithLineBreaks(std::string(48, 'a')).size(), 64u);
    EXPECT_EQ(Base64::encodeWithLineBreaks(std::string(48, 'a')).find('\r'), std::string::npos);

    const std::string bytes = oskit::RandomBytes::generate(100);  // 136 characters
    std::string wrapped = Base64::encodeWithLineBreaks(bytes);
    std::string plain = Base64::encode(bytes);
    EXPECT_EQ(wrapped, plain.substr(0, 64) + "\r\n" + plain.substr(64, 64) + "\r\n" + plain.substr(128));

    TempFile file(wrapped);
    // Without -i the tool would refuse the carriage returns.
    EXPECT_EQ(ExternalTool::output("base64 -d -i " + file.path()), bytes);
    EXPECT_EQ(Base64::decode(wrapped), bytes);
}

TEST(Base64Test, DecodingSkipsCharactersOutsideTheAlphabet) {
    struct Case { std::string text; std::optional<std::string> bytes; };
    for (const Case& c : {Case{"", ""}, Case{"QUJD", "ABC"}, Case{" Q U\r\nJ\tD ", "ABC"},
                          Case{"QQ==", "A"}, Case{"QQ", "A"}, Case{"QUI=", "AB"}, Case{"Q*U*I", "AB"},
                          Case{"Q", std::nullopt}, Case{"QQ==QQ==", std::nullopt}}) {
        EXPECT_EQ(Base64::decode(c.text), c.bytes) << c.text;
    }
}

}  // namespace
