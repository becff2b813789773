#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of program-specific information sections: polynomial 0x04C11DB7, initial value
// 0xFFFFFFFF, no reflection, no final inversion. A whole section including its CRC sums to 0.
std::uint32_t Crc32Mpeg2(const std::uint8_t* data, std::size_t length);
