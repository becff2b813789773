#pragma once

#include <cstdint>

// Finds where H.264 start codes (00 00 01) end. Every byte of a picture passes here.
class CAvcStartCodeSearch {
public:
    // One past the 0x01 that ends the first start code ending at an index from `from` on, or count
    // when none does. The two bytes before `from` must be readable: a start code may begin there.
    static std::int32_t NextEnd(const std::uint8_t* bytes, std::int32_t from, std::int32_t count);
};
