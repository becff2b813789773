/*
 * Computes the CRC a byte at a time from a table built at compile time. No state is kept between
 * calls, so a section has to be passed whole.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/Utils/Crc32Mpeg2.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 256> crc32Mpeg2Table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        table[i] = crc;
    }
    return table;
}

constexpr auto kCrc32Mpeg2Table = crc32Mpeg2Table();

}  // namespace

std::uint32_t Crc32Mpeg2(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // The top CRC byte XOR the data byte picks the entry: a first byte of 0x00 meets 0xFF and uses
    // entry 255.
    for (std::size_t i = 0; i < length; ++i) crc = (crc << 8) ^ kCrc32Mpeg2Table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}
