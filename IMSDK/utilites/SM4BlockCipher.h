#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The SM4 block cipher (128-bit block, 128-bit key, 32 rounds) with its key schedule.
class SM4BlockCipher {
public:
    static constexpr size_t BLOCK_SIZE = 16;
    using Key = std::array<uint8_t, BLOCK_SIZE>;

    explicit SM4BlockCipher(const Key& key);

    void encryptBlock(const uint8_t* in, uint8_t* out) const;
    void decryptBlock(const uint8_t* in, uint8_t* out) const;
    // Whole blocks in a row, as in ECB; in and out may be the same bytes.
    void encryptBlocks(const uint8_t* in, uint8_t* out, size_t count) const;
    void decryptBlocks(const uint8_t* in, uint8_t* out, size_t count) const;

private:
    using RoundKeys = std::array<uint32_t, 32>;

    static void cryptBlocks(const RoundKeys& roundKeys, bool reverse, const uint8_t* in, uint8_t* out, size_t count);
    template <size_t LANES>
    static void cryptLanes(const RoundKeys& roundKeys, bool reverse, const uint8_t* in, uint8_t* out);

    RoundKeys roundKeys_{};
};
