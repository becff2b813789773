/*
 * Compares the start code search with a plain byte-by-byte one on random data built to contain
 * near misses. Both return the index just past the 1 of the first 00 00 01, or the byte count when
 * there is none.
 */
#include <gtest/gtest.h>

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AvcStartCodeSearch.h"

#include <random>
#include <vector>

namespace {

// Here from is the first place where the 1 may stand and must be at least 2, as two earlier bytes
// are read. With 65 00 00 01 65 and from 2 the result is 4; from 4 it is 5, the count.
std::int32_t avcSearchOneByOne(const std::vector<std::uint8_t>& bytes, std::int32_t from, std::int32_t count) {
    for (std::int32_t one = from; one < count; ++one)
        if (bytes[static_cast<std::size_t>(one)] == 1 && bytes[static_cast<std::size_t>(one - 1)] == 0 && bytes[static_cast<std::size_t>(one - 2)] == 0)
            return one + 1;
    return count;
}

}  // namespace

TEST(AvcStartCodeSearchTest, FindsTheFirstStartCodeWhereverItEnds) {
    // Slice-like bytes with what a search can stumble on: single zeros, zero pairs before an
    // emulation-prevention byte or another value, start codes of three and four bytes.
    const std::vector<std::vector<std::uint8_t>> pieces = {
        {0, 0, 1}, {0, 0, 0, 1}, {0, 0, 3}, {0, 0, 2}, {0}, {0, 0}, {1}, {0x65}, {0xFF, 0x80}};
    std::mt19937 random(11);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<std::uint8_t> bytes;
        const auto length = static_cast<std::size_t>(random() % 160);
        while (bytes.size() < length) {
            if (random() % 4 == 0) {
                const auto& piece = pieces[random() % pieces.size()];
                bytes.insert(bytes.end(), piece.begin(), piece.end());
            } else {
                // Filler is 2 to 255, so zeros and ones come only from the pieces.
                bytes.push_back(static_cast<std::uint8_t>(2 + random() % 254));
            }
        }
        const auto count = static_cast<std::int32_t>(bytes.size());
        for (std::int32_t from = 2; from <= count; ++from)
            ASSERT_EQ(CAvcStartCodeSearch::NextEnd(bytes.data(), from, count), avcSearchOneByOne(bytes, from, count))
                << "trial " << trial << ", " << count << " bytes from " << from;
    }
}
