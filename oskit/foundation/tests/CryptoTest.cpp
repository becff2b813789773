#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "ExternalTool.h"
#include "TempFile.h"
#include "oskit/foundation/Aes256Ecb.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "oskit/foundation/RandomBytes.h"
#include "oskit/foundation/Sha256.h"
#include "oskit/foundation/Uuid.h"

using namespace oskit;

namespace {

std::string hexBytes(std::string_view hex) { return HexText::decode(hex).value(); }

TEST(Aes256EcbTest, MatchesTheStandardVector) {
    const std::string key = hexBytes("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const std::string plain = hexBytes("00112233445566778899aabbccddeeff");
    auto cipher = Aes256Ecb::encrypt(key, plain);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(HexText::lowercase(*cipher), "8ea2b7ca516745bfeafc49904b496089");
    EXPECT_EQ(Aes256Ecb::decrypt(key, *cipher), plain);
}

TEST(Aes256EcbTest, MatchesOpensslOverSeveralBlocks) {
    const std::string key = RandomBytes::generate(32);
    for (std::size_t size : {16u, 48u, 160u}) {
        const std::string plain = RandomBytes::generate(size);
        TempFile input(plain);
        std::string expected = ExternalTool::output("openssl enc -aes-256-ecb -nopad -K " +
                                                    HexText::lowercase(key) + " -in " + input.path());
        auto cipher = Aes256Ecb::encrypt(key, plain);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(*cipher, expected) << size;
        EXPECT_EQ(Aes256Ecb::decrypt(key, expected), plain) << size;
        std::string inPlace = plain;
        ASSERT_TRUE(Aes256Ecb::encryptInPlace(key, inPlace));
        EXPECT_EQ(inPlace, expected) << size;
        ASSERT_TRUE(Aes256Ecb::decryptInPlace(key, inPlace));
        EXPECT_EQ(inPlace, plain) << size;
    }
}

TEST(Aes256EcbTest, RefusesWrongKeyLengthsAndPartialBlocks) {
    const std::string key(32, 'k');
    EXPECT_EQ(Aes256Ecb::encrypt(key, ""), "");
    EXPECT_FALSE(Aes256Ecb::encrypt(key, std::string(15, 'x')));
    EXPECT_FALSE(Aes256Ecb::decrypt(key, std::string(17, 'x')));
    EXPECT_FALSE(Aes256Ecb::encrypt(std::string(31, 'k'), std::string(16, 'x')));
    EXPECT_FALSE(Aes256Ecb::decrypt(std::string(33, 'k'), std::string(16, 'x')));
    std::string partial(17, 'x');
    EXPECT_FALSE(Aes256Ecb::encryptInPlace(key, partial));
    // The thread's cipher is still sound after a refusal.
    EXPECT_EQ(HexText::lowercase(Aes256Ecb::encrypt(hexBytes("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"),
                                                    hexBytes("00112233445566778899aabbccddeeff"))
                                     .value()),
              "8ea2b7ca516745bfeafc49904b496089");
}

TEST(DigestTest, MatchesSha256sumAndMd5sum) {
    // Sizes around the 8192-byte read of file digests.
    for (std::size_t size : {0u, 3u, 8191u, 8192u, 8193u, 20000u}) {
        const std::string bytes = RandomBytes::generate(size);
        TempFile file(bytes);
        std::string sha = ExternalTool::output("sha256sum " + file.path()).substr(0, 64);
        std::string md5 = ExternalTool::output("md5sum " + file.path()).substr(0, 32);
        EXPECT_EQ(HexText::lowercase(Sha256::digest(bytes)), sha);
        EXPECT_EQ(HexText::lowercase(Md5::digest(bytes)), md5);
        EXPECT_EQ(Md5::ofFile(file.path()).value_or("none"), Md5::digest(bytes));
    }
}

TEST(DigestTest, StreamedMd5EqualsOneShotAndRestartsAfterFinish) {
    const std::string bytes = RandomBytes::generate(10000);
    Md5 md5;
    md5.update(bytes.substr(0, 1));
    md5.update(bytes.substr(1, 8191));
    md5.update("");
    md5.update(bytes.substr(8192));
    EXPECT_EQ(md5.finish(), Md5::digest(bytes));
    md5.update("abc");
    EXPECT_EQ(HexText::lowercase(md5.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(DigestTest, AFileThatCannotBeReadHasNoMd5) {
    EXPECT_FALSE(Md5::ofFile("/nonexistent/oskit-md5-probe"));
    EXPECT_FALSE(Md5::ofFile("/tmp"));  // opens, but reading a folder fails
}

TEST(HexTextTest, WritesAndReadsBytes) {
    const std::string bytes("\x00\xff\x10\xab", 4);
    EXPECT_EQ(HexText::lowercase(bytes), "00ff10ab");
    EXPECT_EQ(HexText::uppercase(bytes), "00FF10AB");
    EXPECT_EQ(HexText::decode("00Ff10aB"), bytes);
    EXPECT_FALSE(HexText::decode("abc"));
    EXPECT_FALSE(HexText::decode("zz"));
}

TEST(UuidTest, IsUpperCaseVersionFourText) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        std::string uuid = Uuid::v4Text();
        ASSERT_EQ(uuid.size(), 36u);
        for (std::size_t at = 0; at < uuid.size(); ++at) {
            bool dash = at == 8 || at == 13 || at == 18 || at == 23;
            EXPECT_EQ(uuid[at] == '-', dash) << uuid;
            EXPECT_TRUE(dash || std::isdigit(uuid[at]) || (uuid[at] >= 'A' && uuid[at] <= 'F')) << uuid;
        }
        EXPECT_EQ(uuid[14], '4') << uuid;
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(RandomBytesTest, GivesFreshBytesOfTheAskedLength) {
    EXPECT_EQ(RandomBytes::generate(0), "");
    std::string first = RandomBytes::generate(32);
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, RandomBytes::generate(32));
}

}  // namespace
