/*
 * Checks the ciphers, digests, hex text, UUIDs and random bytes, mostly by giving the same random
 * input to the code and to a command line tool (openssl, sha256sum, md5sum) and comparing the
 * results. The input reaches the tool through a temporary file, and keys travel as hex on the
 * command line. Fixed vectors cover what needs no tool, and also show that the cipher a thread
 * keeps between runs still works after a refused one.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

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

// Turns a hex constant into raw bytes; value() throws on malformed hex, so a mistyped constant
// fails the test instead of passing as empty.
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
    // With -nopad openssl takes whole 16-byte blocks only, so the sizes are 1, 3 and 10 blocks. No
    // padding also means the result is as long as the input, which lets the in-place calls below
    // reuse the same string.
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
    // Empty text is zero whole blocks: the result is present and empty, not a refusal.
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

// Pieces that lie apart come out as openssl enciphers them joined, wherever the block edges fall
// among them, with the first piece enciphered where it stands in the output.
TEST(Aes256EcbTest, JoinedPiecesMatchOpensslOverTheirConcatenation) {
    const std::string key = RandomBytes::generate(32);
    const std::string bytes = RandomBytes::generate(96);
    struct Case {
        std::size_t first;
        std::vector<std::size_t> others;
    };
    // The lengths of a case add up to whole blocks. In {5, {1, 1, 25}} the first block takes 5 + 1
    // + 1 bytes and 9 of the last piece, whose other 16 make the second block. An empty piece, as
    // in {15, {0, 33}}, must change nothing.
    for (const auto& [first, others] : {Case{0, {16}}, Case{16, {}}, Case{3, {13}}, Case{5, {1, 1, 25}},
                                        Case{17, {30, 1}}, Case{15, {0, 33}}, Case{40, {8, 48}}}) {
        std::string out = bytes.substr(0, first);
        // The other pieces are copied into strings of their own, so that only the first one shares
        // memory with the output.
        std::vector<std::string> pieces;
        std::size_t at = first;
        for (std::size_t length : others) {
            pieces.push_back(bytes.substr(at, length));
            at += length;
        }
        // The output gets its full length before it is handed over. Resizing keeps the first piece
        // at the front but may move the buffer, so it must come before any view of it is taken.
        out.resize(at);
        Aes256Ecb::Joined joined(key, out);
        joined.add(std::string_view(out).substr(0, first));
        for (const auto& piece : pieces) {
            joined.add(piece);
        }
        ASSERT_TRUE(joined.finish()) << first;
        TempFile input(bytes.substr(0, at));
        EXPECT_EQ(out, ExternalTool::output("openssl enc -aes-256-ecb -nopad -K " + HexText::lowercase(key) + " -in " +
                                            input.path()))
            << first;
    }
}

TEST(Aes256EcbTest, JoinedPiecesRefuseAWrongKeyAndOutputsTheyDoNotFillExactly) {
    struct Case {
        std::size_t keyLength;
        std::size_t outLength;
        std::vector<std::size_t> pieces;
        // The answer expected of finish().
        bool joined;
    };
    const std::string source(64, 's');
    for (const auto& [keyLength, outLength, pieces, joined] :
         {Case{32, 32, {20, 12}, true}, Case{32, 0, {}, true}, Case{31, 16, {16}, false},
          Case{32, 17, {17}, false},      // not whole blocks
          Case{32, 32, {20}, false},      // output not filled
          Case{32, 32, {20, 13}, false},  // more than the output holds: nothing is written past it
          Case{32, 16, {40}, false}}) {
        std::string out(outLength, 'o');
        Aes256Ecb::Joined joining(std::string(keyLength, 'k'), out);
        for (std::size_t length : pieces) {
            // A refusal shows in finish() alone, so pieces go on being added even under a wrong
            // key or past a full output. Each piece starts again at the front of the source, since
            // only the answer is compared here and not the bytes.
            joining.add(std::string_view(source).substr(0, length));
        }
        EXPECT_EQ(joining.finish(), joined) << keyLength << " " << outLength << " " << pieces.size();
    }
    // A refusal that left part of a block waiting does not reach the next run.
    EXPECT_EQ(HexText::lowercase(Aes256Ecb::encrypt(hexBytes("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"),
                                                    hexBytes("00112233445566778899aabbccddeeff"))
                                     .value()),
              "8ea2b7ca516745bfeafc49904b496089");
}

// The thread keeps its cipher set up for the last key and direction: a run under another key or
// in the other direction, and a return to the first, each get their own key.
TEST(Aes256EcbTest, EachRunUsesItsOwnKeyAndDirection) {
    const std::string first = RandomBytes::generate(32), second = RandomBytes::generate(32);
    const std::string plain = RandomBytes::generate(48);
    // The temporary file lives until the tool has run and its output was collected.
    const auto openssl = [&](const std::string& key) {
        TempFile input(plain);
        return ExternalTool::output("openssl enc -aes-256-ecb -nopad -K " + HexText::lowercase(key) + " -in " + input.path());
    };
    const std::string underFirst = openssl(first), underSecond = openssl(second);
    // The order matters: the same key twice in a row, then the other direction, then another key
    // in both directions. The second round comes back to the first key while the cipher was last
    // set up to decrypt under the second.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Aes256Ecb::encrypt(first, plain), underFirst);
        EXPECT_EQ(Aes256Ecb::encrypt(first, plain), underFirst);
        EXPECT_EQ(Aes256Ecb::decrypt(first, underFirst), plain);
        EXPECT_EQ(Aes256Ecb::encrypt(second, plain), underSecond);
        EXPECT_EQ(Aes256Ecb::decrypt(second, underSecond), plain);
    }
}

// One byte under, at and over the read size try its edge, and 20000 bytes take three reads: 8192,
// 8192 and 3616.
TEST(DigestTest, MatchesSha256sumAndMd5sum) {
    // Sizes around the 8192-byte read of file digests.
    for (std::size_t size : {0u, 3u, 8191u, 8192u, 8193u, 20000u}) {
        const std::string bytes = RandomBytes::generate(size);
        TempFile file(bytes);
        // The tools print the digest first and the file name after it, so the text is cut to 64
        // hex digits for the 32 bytes of SHA-256 and to 32 for the 16 of MD5.
        std::string sha = ExternalTool::output("sha256sum " + file.path()).substr(0, 64);
        std::string md5 = ExternalTool::output("md5sum " + file.path()).substr(0, 32);
        EXPECT_EQ(HexText::lowercase(Sha256::digest(bytes)), sha);
        EXPECT_EQ(HexText::lowercase(Md5::digest(bytes)), md5);
        // A failed read gives "none", whose four bytes can't equal a 16-byte digest, so the check
        // fails without throwing.
        EXPECT_EQ(Md5::ofFile(file.path()).value_or("none"), Md5::digest(bytes));
    }
}

TEST(DigestTest, StreamedMd5EqualsOneShotAndRestartsAfterFinish) {
    const std::string bytes = RandomBytes::generate(10000);
    Md5 md5;
    // Pieces of 1 and 8191 bytes fall across the 64-byte blocks of MD5, and the empty piece must
    // not disturb what is waiting.
    md5.update(bytes.substr(0, 1));
    md5.update(bytes.substr(1, 8191));
    md5.update("");
    md5.update(bytes.substr(8192));
    EXPECT_EQ(md5.finish(), Md5::digest(bytes));
    // The object is used again without a reset: the digest must be that of "abc" alone, with
    // nothing left of the 10000 bytes.
    md5.update("abc");
    EXPECT_EQ(HexText::lowercase(md5.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(DigestTest, AFileThatCannotBeReadHasNoMd5) {
    EXPECT_FALSE(Md5::ofFile("/nonexistent/oskit-md5-probe"));
    EXPECT_FALSE(Md5::ofFile("/tmp"));  // opens, but reading a folder fails
}

TEST(HexTextTest, WritesAndReadsBytes) {
    // The length is given because the first byte is zero, which would otherwise end the literal at
    // once.
    const std::string bytes("\x00\xff\x10\xab", 4);
    EXPECT_EQ(HexText::lowercase(bytes), "00ff10ab");
    EXPECT_EQ(HexText::uppercase(bytes), "00FF10AB");
    EXPECT_EQ(HexText::decode("00Ff10aB"), bytes);
    // An odd number of digits is refused, as is a character that is no hex digit.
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
        // The first digit of the third group is the version. The first of the fourth holds the
        // variant, whose top bits 10 leave only 8, 9, A and B.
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
    // Two draws of 32 bytes agree by chance once in 2^256, so equality means the bytes were
    // repeated.
    EXPECT_NE(first, RandomBytes::generate(32));
}

}  // namespace
