/*
 * Checks in-memory gzip packing and unpacking against the command line tool in both directions,
 * then against inputs built by hand. Inflating gives a result that converts to false on failure,
 * so the tests tell an error from data that is merely empty. The later tests cover the output cap
 * and damaged input.
 */
#include "oskit/foundation/Gzip.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ExternalTool.h"
#include "TempFile.h"
#include "oskit/foundation/RandomBytes.h"

using oskit::Gzip;

namespace {

TEST(GzipTest, ReadsAndWritesWhatTheGzipToolDoes) {
    const std::string text = "<l><o id=\"1\">" + std::string(5000, 'a') + "</o></l>";
    for (const std::string& data : {std::string(), text, oskit::RandomBytes::generate(200000)}) {
        TempFile plain(data);
        EXPECT_EQ(Gzip::inflate(ExternalTool::output("gzip -c " + plain.path())), data);
        TempFile packed(Gzip::compress(data));
        EXPECT_EQ(ExternalTool::output("gzip -dc " + packed.path()), data);
    }
}

TEST(GzipTest, ReadsConcatenatedMembersAndZlibStreams) {
    EXPECT_EQ(Gzip::inflate(Gzip::compress("ab") + Gzip::compress("cd")), "abcd");
    // The explicit length of 9 keeps the zero bytes; without it the string would end at the first
    // one.
    const std::string zlibA("\x78\x9c\x4b\x04\x00\x00\x62\x00\x62", 9);  // "a" in zlib form
    EXPECT_EQ(Gzip::inflate(zlibA), "a");
}

TEST(GzipTest, ABombIsAnErrorAtTheCap) {
    // 100 MB of zeros pack into about 100 KB.
    std::string bomb = ExternalTool::output("head -c 100000000 /dev/zero | gzip -c");
    ASSERT_LT(bomb.size(), 200000u);
    EXPECT_FALSE(Gzip::inflate(bomb, 1 << 20));
    // A bomb inside a bomb: the outer layer is small, the inner one hits the cap.
    auto inner = Gzip::inflate(Gzip::compress(Gzip::compress(std::string(1 << 22, 'z'))), 1 << 20);
    ASSERT_TRUE(inner);
    EXPECT_FALSE(Gzip::inflate(*inner, 1 << 20));

    const std::string exact(1000, 'q');
    // The cap is inclusive: 1000 bytes fit a cap of 1000 but not 999. SIZE_MAX shows that the
    // largest cap does not wrap round to a small one.
    EXPECT_EQ(Gzip::inflate(Gzip::compress(exact), 1000), exact);
    EXPECT_FALSE(Gzip::inflate(Gzip::compress(exact), 999));
    EXPECT_EQ(Gzip::inflate(Gzip::compress(exact), SIZE_MAX), exact);
}

TEST(GzipTest, DamagedStreamsAreErrors) {
    const std::string packed = Gzip::compress("some content to damage");
    std::string flipped = packed;
    flipped[packed.size() - 6] ^= 0x55;  // inside the CRC
    const std::string rawDeflate("\x4b\x04\x00", 3);  // "a" without any header
    for (const std::string& input : {std::string(), std::string("not gzip at all"), rawDeflate,
                                     packed.substr(0, packed.size() / 2), flipped,
                                     packed + "trailing"}) {
        EXPECT_FALSE(Gzip::inflate(input)) << input.size();
    }
}

}  // namespace
