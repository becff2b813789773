/*
 * Checks the UTF-8 and UTF-16 conversions and the small string helpers for exact output, returned
 * counts and behaviour at the end of a buffer. ToUtf8 and ToUtf16 wrap the two converters with
 * buffers prefilled with a marker value. Both converters include the terminator in the count they
 * return, so comparisons with python3 and iconv leave it out first. Those two tests are skipped
 * when the tool is not installed.
 */
#include <gtest/gtest.h>

#include <string>

#include "ndf/trunk/src/Util/NDFString.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

// Returns just the units reported as written, terminator included. The buffer is one byte longer
// than the size passed on.
Bytes ToUtf8(const std::vector<NDFWChar>& units, uint32_t targetSize)
{
    std::vector<char> target(targetSize + 1, 'x');
    const uint32_t written = NDFWCharToUTF8(units.data(), static_cast<uint32_t>(units.size()), target.data(), targetSize);
    return Bytes(target.begin(), target.begin() + written);
}

// Returns the whole buffer, including unwritten 0xEEEE units, so callers need the count in answer
// to know how much of it is meaningful.
std::vector<NDFWChar> ToUtf16(const Bytes& utf8, uint32_t outCount, uint32_t* answer)
{
    std::vector<NDFWChar> out(outCount + 1, 0xEEEE);
    *answer = NDFUTF8ToWChar(utf8.data(), static_cast<uint32_t>(utf8.size()), out.data(), outCount);
    return out;
}

}  // namespace

TEST(NDFStringTest, WideToUtf8EncodesEachUnitByItself)
{
    // These are the borders between lengths: 0x07FF is the last unit that fits two bytes and
    // 0x0800 the first that needs three.
    EXPECT_EQ(ToUtf8({0x07FF}, 10), (Bytes{0xDF, 0xBF, 0}));
    EXPECT_EQ(ToUtf8({0x0800}, 10), (Bytes{0xE0, 0xA0, 0x80, 0}));
    EXPECT_EQ(ToUtf8({0x41}, 1), (Bytes{0})) << "no room for the character and its terminator";
    // The second unit would need three bytes plus a terminator after the first byte, 5 in all, so
    // the output ends after 0x41.
    EXPECT_EQ(ToUtf8({0x41, 0x20AC}, 3), (Bytes{0x41, 0})) << "stops before a unit that no longer fits";
    // Surrogates are not paired: each half becomes three bytes, six in all, where standard UTF-8
    // would use one four-byte sequence.
    EXPECT_EQ(ToUtf8({0xD83D, 0xDE00}, 10), (Bytes{0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80, 0}));
    std::vector<NDFWChar> three = {1, 2, 3};
    // Without a target the answer is an upper bound, 3 * 3 + 1 = 10, although these three units
    // would need only 4 bytes.
    EXPECT_EQ(NDFWCharToUTF8(three.data(), 3, nullptr, 0), 10u);
}

TEST(NDFStringTest, WideToUtf8AgreesWithPythonPerUnitSurrogates)
{
    if (!ToolAvailable("python3")) GTEST_SKIP() << "python3 missing";
    const std::vector<NDFWChar> units = {'N', 0xE9, 0x4E2D, 0xD83D, 0xDE00, 0x7F};
    std::string expected = RunCommand(
        "python3 -c \"import sys; u=[0x4E,0xE9,0x4E2D,0xD83D,0xDE00,0x7F]; "
        "sys.stdout.write(b''.join(chr(c).encode('utf-8','surrogatepass') for c in u).hex())\"");
    Bytes produced = ToUtf8(units, 64);
    // Python prints no terminator, so the one written by the converter is removed before
    // comparing.
    produced.pop_back();
    std::string hex;
    for (uint8_t b : produced) {
        char pair[3];
        snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    EXPECT_EQ(hex, expected);
}

TEST(NDFStringTest, Utf8ToWideConvertsAndTerminates)
{
    uint32_t answer = 0;
    EXPECT_EQ(ToUtf16(Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g'}, 260, &answer)[7], 0);
    EXPECT_EQ(answer, 8u);
    // Room for four units gives three characters and the terminator; the input is cut rather than
    // left unterminated.
    const auto cut = ToUtf16(Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g'}, 4, &answer);
    EXPECT_EQ(answer, 4u);
    EXPECT_EQ(std::vector<NDFWChar>(cut.begin(), cut.begin() + 4), (std::vector<NDFWChar>{'a', 'b', 'c', 0}));
    // Without an output buffer the call returns the units needed, here three characters and a
    // terminator.
    EXPECT_EQ(NDFUTF8ToWChar(reinterpret_cast<const uint8_t*>("abc"), 3, nullptr, 0), 4u);
    EXPECT_EQ(ToUtf16(Bytes{0xDF, 0xBF}, 10, &answer)[0], 0x07FF);
    EXPECT_EQ(ToUtf16(Bytes{0xE4, 0xB8, 0xAD}, 10, &answer)[0], 0x4E2D);
}

TEST(NDFStringTest, Utf8ToWideNeverReadsPastTheInputOrLoopsOnFourByteSequences)
{
    struct Case {
        Bytes input;
        std::vector<NDFWChar> expected;
    };
    // A broken or four-byte sequence gives a single 0xFFFD, however many of its bytes are present.
    // In the last case the byte after 0xF4 is no continuation byte, so it is kept as a character
    // of its own.
    const Case cases[] = {
        {{'a', 0xE4, 0xB8}, {'a', 0xFFFD, 0}},                    // cut inside a three-byte sequence
        {{0xC3}, {0xFFFD, 0}},                                     // cut inside a two-byte sequence
        {{0xF0, 0x9F, 0x98, 0x80, 'b'}, {0xFFFD, 'b', 0}},         // outside the basic plane
        {{0xF4, 'c'}, {0xFFFD, 'c', 0}},
    };
    for (const Case& c : cases) {
        // Exactly-sized input: ASan reports any read past it.
        auto* input = new uint8_t[c.input.size()];
        std::copy(c.input.begin(), c.input.end(), input);
        std::vector<NDFWChar> out(16, 0xEEEE);
        const uint32_t answer = NDFUTF8ToWChar(input, static_cast<uint32_t>(c.input.size()), out.data(), 16);
        delete[] input;
        EXPECT_EQ(answer, c.expected.size());
        EXPECT_EQ(std::vector<NDFWChar>(out.begin(), out.begin() + c.expected.size()), c.expected);
    }
}

TEST(NDFStringTest, Utf8ToWideMatchesIconvForBasicPlaneText)
{
    if (!ToolAvailable("iconv")) GTEST_SKIP() << "iconv missing";
    const std::string text = "Grüße, 世界 – ok";
    // od prints the little-endian bytes in memory order and tr removes its spacing, leaving plain
    // hex. The text sits in single quotes for the shell, so it must not contain one itself.
    const std::string hex = RunCommand("printf '%s' '" + text + "' | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -d ' \\n'");
    std::vector<NDFWChar> out(64, 0);
    const uint32_t answer =
        NDFUTF8ToWChar(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), out.data(), 64);
    std::string produced;
    // Stops one short of the count to leave out the terminator.
    for (uint32_t i = 0; i + 1 < answer; ++i) {
        char four[5];
        // The low byte goes first to match UTF-16LE: 'G', 0x0047, becomes "4700".
        snprintf(four, sizeof four, "%02x%02x", out[i] & 0xFF, out[i] >> 8);
        produced += four;
    }
    EXPECT_EQ(produced, hex);
}

TEST(NDFStringTest, BoundedCopies)
{
    const NDFWChar source[] = {'a', 'b', 'c', 0};
    NDFWChar exact[4] = {9, 9, 9, 9};
    EXPECT_EQ(NDFUnicodeStrNcopy(exact, source, 3), 3u);
    EXPECT_EQ(exact[3], 9) << "no terminator when nChars units were copied";
    NDFWChar roomy[6] = {9, 9, 9, 9, 9, 9};
    // The copy stops at the source's end, writes one terminator and leaves the rest alone, unlike
    // NDFStrNCopy below, which fills the remaining room with zeros.
    EXPECT_EQ(NDFUnicodeStrNcopy(roomy, source, 5), 3u);
    EXPECT_EQ(roomy[3], 0);
    EXPECT_EQ(roomy[4], 9);

    char narrow[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    NDFStrNCopy(narrow, "ab", 5);
    // The length is given explicitly because the expected string has zero bytes inside.
    EXPECT_EQ(std::string(narrow, 6), std::string("ab\0\0\0x", 6));
    NDFStrNCopy(narrow, "abcdefgh", 5);
    // Five characters fill the limit, so no terminator is written and the sixth byte stays 'x'.
    EXPECT_EQ(std::string(narrow, 6), "abcdex");

    EXPECT_EQ(NDFStrICmp("File.NDF", "file.ndf"), 0);
    // Case has to be folded before ordering: by raw codes 'a' (0x61) would sort after 'B' (0x42).
    EXPECT_EQ(NDFStrICmp("a", "B"), -1);
    EXPECT_EQ(NDFStrICmp("b", "A"), 1);
    EXPECT_EQ(NDFWcsLen(source), 3u);
    EXPECT_EQ(NDFWcsLen(nullptr), 0u);
    EXPECT_EQ(NDFFloatToUInt(3.9f), 3u);
    // The value is cut to -1 and wraps to 0xFFFFFFFF. C++ leaves a direct conversion of a negative
    // float like this to unsigned undefined, so the result is pinned here.
    EXPECT_EQ(NDFFloatToUInt(-1.5f), 0xFFFFFFFFu);
}
