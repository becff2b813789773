/*
 * Compares the AES-256 ciphers of DES3Util and NSDataAES256 with the openssl command line tool, so
 * the expected bytes come from an independent implementation. The helpers pad the plain text, pass
 * the key as hexadecimal and rebuild the Base64 layout; the tests then compare and decipher again.
 * DES3Util reads its key from the settings, so its tests run on an in-memory store, while
 * NSDataAES256 gets its key as an argument. The machine needs a shell with openssl, base64 and
 * printf.
 */
#include "IMSDK/utilites/DES3Util.h"
#include "IMSDK/utilites/NSDataAES256.h"
#include "ToolOutput.h"

#include "oskit/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Bytes = NSDataAES256::Bytes;

// The unsigned loop variable matters: byte 0xe9 gives indexes 14 and 9, hence "e9", while a signed
// char would give a negative index.
std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// openssl enc over the bytes zero padded by the test, then the Base64 form with CRLF line ends.
std::string opensslBase64(const std::string& plain, const std::string& keyBytes) {
    std::string padded = plain;
    // Adds 1 to 16 zeros: length 15 gets 1, length 16 gets 16. openssl therefore runs with -nopad,
    // or it would append a padding block of its own.
    padded.append(16 - plain.size() % 16, '\0');
    // The process id keeps test processes running side by side from sharing a file.
    const auto input = std::filesystem::temp_directory_path() / ("aes-plain-" + std::to_string(getpid()));
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // openssl opens the file.
    std::ofstream(input, std::ios::binary) << padded;
    std::string key = keyBytes;
    // AES-256 takes 32 key bytes, which is 64 digits after -K; shorter keys are filled with zeros.
    key.resize(32, '\0');
    const std::string base64 = toolOutput("openssl enc -aes-256-ecb -nopad -K " + hexOf(key) + " -in '" +
                                          input.string() + "' | base64 -w 64");
    std::filesystem::remove(input);
    std::string crlf;
    for (char c : base64) {
        if (c == '\n') {
            crlf += "\r\n";
        } else {
            crlf += c;
        }
    }
    // The padding guarantees at least one block, so the output is not empty and has a final break
    // to cut.
    return crlf.substr(0, crlf.size() - 2);  // no break after the last line
}

// Gives each test a fresh settings store, so a key set by one test does not reach the next.
class DES3UtilTest : public ::testing::Test {
protected:
    void SetUp() override { oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory()); }
    void TearDown() override { oskit::UserDefaults::setStandard(nullptr); }
};

TEST_F(DES3UtilTest, MatchesOpensslAndBase64ForEveryLengthClass) {
    // The lengths sit around block and line limits: 47 pads to 48 bytes, exactly one line of 64
    // characters, while 48 pads to 64 bytes, 88 characters on two lines.
    for (size_t length : {0u, 15u, 16u, 32u, 47u, 48u, 63u, 100u}) {
        const std::string plain(length, 'p');
        const auto sealed = DES3Util::AES256Encrypt(plain);
        ASSERT_TRUE(sealed.has_value());
        EXPECT_EQ(*sealed, opensslBase64(plain, DES3Util::fixedKey())) << length;
        EXPECT_EQ(DES3Util::AES256Decrypt(*sealed), plain) << length;
    }
}

// Sizes follow from padding, then 4 characters per 3 bytes rounded up. For 50 characters: 64
// cipher bytes, 88 characters, plus 2 for one line break, 90. An absent text is sealed like an
// empty one, as a single block.
TEST_F(DES3UtilTest, LengthsAndLineBreaks) {
    EXPECT_EQ(DES3Util::AES256Encrypt(std::nullopt)->size(), 24u);
    EXPECT_EQ(DES3Util::AES256Encrypt(std::string(15, 'a'))->size(), 24u);   // 16 cipher bytes
    EXPECT_EQ(DES3Util::AES256Encrypt(std::string(16, 'a'))->size(), 44u);   // 32 cipher bytes
    const std::string exact = *DES3Util::AES256Encrypt(std::string(40, 'a'));
    EXPECT_EQ(exact.size(), 64u);
    EXPECT_EQ(exact.find('\r'), std::string::npos);
    const std::string broken = *DES3Util::AES256Encrypt(std::string(50, 'a'));
    EXPECT_EQ(broken.size(), 90u);
    EXPECT_EQ(broken.substr(64, 2), "\r\n");

    // Deciphering must also accept the text without its line breaks.
    std::string unbroken = broken;
    unbroken.erase(64, 2);
    EXPECT_EQ(DES3Util::AES256Decrypt(unbroken), std::string(50, 'a'));
}

TEST_F(DES3UtilTest, TrailingZeroCharactersAreLost) {
    // The explicit length keeps the two zeros; a plain literal would end after "b".
    const std::string plain("ab\0\0", 4);
    EXPECT_EQ(DES3Util::AES256Decrypt(*DES3Util::AES256Encrypt(plain)), "ab");
}

TEST_F(DES3UtilTest, UndecipherableInputIsAbsent) {
    EXPECT_EQ(DES3Util::AES256Decrypt("AAAA"), std::nullopt);  // 3 bytes: not a whole block
    // Empty input is zero blocks and gives an empty text, which differs from absent.
    EXPECT_EQ(DES3Util::AES256Decrypt(""), "");
    // A block that deciphers to bytes that are not UTF-8.
    std::string key = DES3Util::fixedKey();
    // Sealed by openssl from raw bytes, so the cipher text is valid and only the UTF-8 check can
    // reject it.
    const std::string notUtf8 = opensslBase64("\xff\xfe", key);
    EXPECT_EQ(DES3Util::AES256Decrypt(notUtf8), std::nullopt);
}

TEST_F(DES3UtilTest, FixedKeyIsASetting) {
    const std::string plain = "secret";
    const std::string underDefault = *DES3Util::AES256Encrypt(plain);
    EXPECT_EQ(DES3Util::fixedKey(), DES3Util::DEFAULT_FIXED_KEY());

    // The new value applies to the very next call. Its 32 characters are the key bytes themselves
    // and are not read as hexadecimal digits.
    oskit::UserDefaults::standard()->setString(DES3Util::FIXED_KEY_SETTING(), "00112233445566778899aAbBcCdDeEfF");
    EXPECT_EQ(DES3Util::fixedKey(), "00112233445566778899aAbBcCdDeEfF");
    const std::string underSetting = *DES3Util::AES256Encrypt(plain);
    EXPECT_NE(underSetting, underDefault);
    EXPECT_EQ(underSetting, opensslBase64(plain, "00112233445566778899aAbBcCdDeEfF"));
    EXPECT_EQ(DES3Util::AES256Decrypt(underSetting), plain);
}

TEST(NSDataAES256, ShortKeysAreZeroFilledAndLatin1Encoded) {
    const Bytes plain = "hello";
    for (const std::string& key : {std::string("0123456789abcdef"), std::string("caf\u00e9"),
                                   std::string(" \x01" "token with nul\0", 16)}) {
        const auto sealed = NSDataAES256::AES256EncryptWithKey_IM(plain, key);
        ASSERT_TRUE(sealed.has_value());
        // The accented letter takes two bytes in UTF-8 but one, 0xe9, in Latin-1, so the expected
        // key has 4 bytes before its zero fill.
        std::string latin1 = key == "caf\u00e9" ? std::string("caf\xe9") : key;
        // "hello" and 11 zeros make one block of 16 bytes.
        const std::string expected = toolOutput("printf 'hello\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0' | "
                                                "openssl enc -aes-256-ecb -nopad -K " +
                                                hexOf(latin1 + std::string(32 - latin1.size(), '\0')));
        EXPECT_EQ(std::string(sealed->begin(), sealed->end()), expected);
        EXPECT_EQ(NSDataAES256::AES256DecryptWithKey_IM(*sealed, key), plain);
    }
}

TEST(NSDataAES256, UnusableKeysAndDataAreRefused) {
    const Bytes plain = "abc";
    EXPECT_EQ(NSDataAES256::AES256EncryptWithKey_IM(plain, "\u4e2d"), std::nullopt);          // not Latin-1
    // 32 bytes is the longest key accepted; 33 is refused and not cut.
    EXPECT_EQ(NSDataAES256::AES256EncryptWithKey_IM(plain, std::string(33, 'k')), std::nullopt);
    EXPECT_TRUE(NSDataAES256::AES256EncryptWithKey_IM(plain, std::string(32, 'k')).has_value());
    // 17 bytes are not a whole number of blocks.
    EXPECT_EQ(NSDataAES256::AES256DecryptWithKey_IM(Bytes(17, 'x'), std::string(32, 'k')), std::nullopt);
    EXPECT_EQ(NSDataAES256::AES256DecryptWithKey_IM({}, std::string(32, 'k')), Bytes());
}

}  // namespace
