#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The zero padding both body ciphers use: 1 to 16 zero bytes are always added, so a plain length
// that is a multiple of the block gains a whole block; deciphered data loses every trailing zero.
// Plain data that itself ends in zero bytes therefore loses them: peers rely on this form.
class XJZeroPadding {
public:
    static constexpr size_t BLOCK_SIZE = 16;

    static constexpr size_t paddedLength(size_t length) { return length + BLOCK_SIZE - length % BLOCK_SIZE; }
    // The zero bytes that follow data of the length.
    static std::string_view paddingFor(size_t length);
    static std::string pad(std::string_view data);
    static void strip(std::string& data);
};
