/*
 * Expands the key into 32 round keys once, in the constructor, and runs blocks through the same
 * rounds in both directions; decryption merely takes the round keys backwards. The four public
 * methods all lead to cryptBlocks, which hands groups of four blocks, then the single ones left
 * over, to cryptLanes. The rounds use tables derived from the S-box, while the key schedule uses
 * the S-box itself. After construction the round keys are only read.
 */
#include "IMSDK/utilites/SM4BlockCipher.h"

#include <bit>

namespace {

constexpr uint8_t SBOX[256] = {
    0xd6, 0x90, 0xe9, 0xfe, 0xcc, 0xe1, 0x3d, 0xb7, 0x16, 0xb6, 0x14, 0xc2, 0x28, 0xfb, 0x2c, 0x05,
    0x2b, 0x67, 0x9a, 0x76, 0x2a, 0xbe, 0x04, 0xc3, 0xaa, 0x44, 0x13, 0x26, 0x49, 0x86, 0x06, 0x99,
    0x9c, 0x42, 0x50, 0xf4, 0x91, 0xef, 0x98, 0x7a, 0x33, 0x54, 0x0b, 0x43, 0xed, 0xcf, 0xac, 0x62,
    0xe4, 0xb3, 0x1c, 0xa9, 0xc9, 0x08, 0xe8, 0x95, 0x80, 0xdf, 0x94, 0xfa, 0x75, 0x8f, 0x3f, 0xa6,
    0x47, 0x07, 0xa7, 0xfc, 0xf3, 0x73, 0x17, 0xba, 0x83, 0x59, 0x3c, 0x19, 0xe6, 0x85, 0x4f, 0xa8,
    0x68, 0x6b, 0x81, 0xb2, 0x71, 0x64, 0xda, 0x8b, 0xf8, 0xeb, 0x0f, 0x4b, 0x70, 0x56, 0x9d, 0x35,
    0x1e, 0x24, 0x0e, 0x5e, 0x63, 0x58, 0xd1, 0xa2, 0x25, 0x22, 0x7c, 0x3b, 0x01, 0x21, 0x78, 0x87,
    0xd4, 0x00, 0x46, 0x57, 0x9f, 0xd3, 0x27, 0x52, 0x4c, 0x36, 0x02, 0xe7, 0xa0, 0xc4, 0xc8, 0x9e,
    0xea, 0xbf, 0x8a, 0xd2, 0x40, 0xc7, 0x38, 0xb5, 0xa3, 0xf7, 0xf2, 0xce, 0xf9, 0x61, 0x15, 0xa1,
    0xe0, 0xae, 0x5d, 0xa4, 0x9b, 0x34, 0x1a, 0x55, 0xad, 0x93, 0x32, 0x30, 0xf5, 0x8c, 0xb1, 0xe3,
    0x1d, 0xf6, 0xe2, 0x2e, 0x82, 0x66, 0xca, 0x60, 0xc0, 0x29, 0x23, 0xab, 0x0d, 0x53, 0x4e, 0x6f,
    0xd5, 0xdb, 0x37, 0x45, 0xde, 0xfd, 0x8e, 0x2f, 0x03, 0xff, 0x6a, 0x72, 0x6d, 0x6c, 0x5b, 0x51,
    0x8d, 0x1b, 0xaf, 0x92, 0xbb, 0xdd, 0xbc, 0x7f, 0x11, 0xd9, 0x5c, 0x41, 0x1f, 0x10, 0x5a, 0xd8,
    0x0a, 0xc1, 0x31, 0x88, 0xa5, 0xcd, 0x7b, 0xbd, 0x2d, 0x74, 0xd0, 0x12, 0xb8, 0xe5, 0xb4, 0xb0,
    0x89, 0x69, 0x97, 0x4a, 0x0c, 0x96, 0x77, 0x7e, 0x65, 0xb9, 0xf1, 0x09, 0xc5, 0x6e, 0xc6, 0x84,
    0x18, 0xf0, 0x7d, 0xec, 0x3a, 0xdc, 0x4d, 0x20, 0x79, 0xee, 0x5f, 0x3e, 0xd7, 0xcb, 0x39, 0x48,
};

constexpr uint32_t FK[4] = {0xa3b1bac6, 0x56aa3350, 0x677d9197, 0xb27022dc};

// CK[i] byte j is (4i + j) * 7 mod 256.
constexpr uint32_t constantKey(int round) {
    uint32_t value = 0;
    for (int j = 0; j < 4; ++j) {
        // The cast to a byte is the "mod 256". Round 1 gives 28, 35, 42 and 49, thus 0x1c232a31;
        // in round 31 the last byte is 889 mod 256 = 0x79.
        value = (value << 8) | static_cast<uint8_t>((4 * round + j) * 7);
    }
    return value;
}

// Passes each byte of the word through the S-box. Only the key schedule calls it, as the round
// tables already contain the substitution.
uint32_t substitute(uint32_t word) {
    return (uint32_t{SBOX[word >> 24]} << 24) | (uint32_t{SBOX[(word >> 16) & 0xff]} << 16) |
           (uint32_t{SBOX[(word >> 8) & 0xff]} << 8) | uint32_t{SBOX[word & 0xff]};
}

constexpr uint32_t linearStep(uint32_t b) {
    return b ^ std::rotl(b, 2) ^ std::rotl(b, 10) ^ std::rotl(b, 18) ^ std::rotl(b, 24);
}

// The round's S-box and linear step folded into one table per byte position: the linear step
// distributes over XOR, so the round transform is four lookups XORed together.
struct RoundTables {
    uint32_t byPosition[4][256];
};

constexpr RoundTables makeRoundTables() {
    RoundTables tables{};
    for (int value = 0; value < 256; ++value) {
        for (int position = 0; position < 4; ++position) {
            // Position 0 is the most significant byte, so the shifts run 24, 16, 8, 0.
            // roundTransform must pick its bytes in the same order.
            tables.byPosition[position][value] = linearStep(uint32_t{SBOX[value]} << (24 - 8 * position));
        }
    }
    return tables;
}

// Computed at compile time, so no start-up order matters; it takes 4 * 256 * 4 = 4096 bytes.
constexpr RoundTables ROUND_TABLES = makeRoundTables();

// Equals linearStep(substitute(word)), in four lookups.
inline uint32_t roundTransform(uint32_t word) {
    const auto& t = ROUND_TABLES.byPosition;
    return t[0][word >> 24] ^ t[1][(word >> 16) & 0xff] ^ t[2][(word >> 8) & 0xff] ^ t[3][word & 0xff];
}

// The key schedule rotates by 13 and 23 only, so the round tables cannot serve here.
uint32_t keyTransform(uint32_t word) {
    const uint32_t b = substitute(word);
    return b ^ std::rotl(b, 13) ^ std::rotl(b, 23);
}

// Building the word byte by byte gives the same result on any host byte order and needs no
// alignment: 01 23 45 67 reads as 0x01234567.
uint32_t loadBigEndian(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

void storeBigEndian(uint32_t word, uint8_t* bytes) {
    bytes[0] = static_cast<uint8_t>(word >> 24);
    bytes[1] = static_cast<uint8_t>(word >> 16);
    bytes[2] = static_cast<uint8_t>(word >> 8);
    bytes[3] = static_cast<uint8_t>(word);
}

}  // namespace

SM4BlockCipher::SM4BlockCipher(const Key& key) {
    uint32_t k[4];
    for (int i = 0; i < 4; ++i) {
        k[i] = loadBigEndian(key.data() + 4 * i) ^ FK[i];
    }
    for (int i = 0; i < 32; ++i) {
        // k is a window over the last four words. Each new word is the round key and also feeds
        // the next four steps, so the schedule has to run in order from round 0.
        const uint32_t next = k[0] ^ keyTransform(k[1] ^ k[2] ^ k[3] ^ constantKey(i));
        roundKeys_[i] = next;
        k[0] = k[1];
        k[1] = k[2];
        k[2] = k[3];
        k[3] = next;
    }
}

void SM4BlockCipher::encryptBlock(const uint8_t* in, uint8_t* out) const {
    cryptBlocks(roundKeys_, false, in, out, 1);
}

void SM4BlockCipher::decryptBlock(const uint8_t* in, uint8_t* out) const {
    cryptBlocks(roundKeys_, true, in, out, 1);
}

void SM4BlockCipher::encryptBlocks(const uint8_t* in, uint8_t* out, size_t count) const {
    cryptBlocks(roundKeys_, false, in, out, count);
}

void SM4BlockCipher::decryptBlocks(const uint8_t* in, uint8_t* out, size_t count) const {
    cryptBlocks(roundKeys_, true, in, out, count);
}

// Rounds of LANES independent blocks interleaved: each round's lookups depend on the one before,
// so one block alone leaves the processor waiting on its loads.
template <size_t LANES>
void SM4BlockCipher::cryptLanes(const RoundKeys& roundKeys, bool reverse, const uint8_t* in, uint8_t* out) {
    // All words of the group are loaded before anything is stored, which is what allows in and out
    // to be the same bytes. Buffers that overlap at an offset are not covered by this.
    uint32_t x[LANES][4];
    for (size_t lane = 0; lane < LANES; ++lane) {
        for (int i = 0; i < 4; ++i) {
            x[lane][i] = loadBigEndian(in + lane * BLOCK_SIZE + 4 * i);
        }
    }
    for (int round = 0; round < 32; ++round) {
        // Running the rounds with the keys from 31 down to 0 undoes the encryption, so no separate
        // inverse is needed.
        const uint32_t roundKey = roundKeys[reverse ? 31 - round : round];
        const int next = round % 4;  // the word this round replaces, rotating instead of shifting
        for (size_t lane = 0; lane < LANES; ++lane) {
            uint32_t* w = x[lane];
            // In round 5, next is 1: word 1 is replaced using words 2, 3 and 0. The replaced word
            // is not part of its own transform input, which makes the step reversible.
            w[next] ^= roundTransform(w[(next + 1) % 4] ^ w[(next + 2) % 4] ^ w[(next + 3) % 4] ^ roundKey);
        }
    }
    // The output is the last four words in reverse order; after 32 rounds word i sits at i.
    for (size_t lane = 0; lane < LANES; ++lane) {
        for (int i = 0; i < 4; ++i) {
            storeBigEndian(x[lane][3 - i], out + lane * BLOCK_SIZE + 4 * i);
        }
    }
}

void SM4BlockCipher::cryptBlocks(const RoundKeys& roundKeys, bool reverse, const uint8_t* in, uint8_t* out,
                                 size_t count) {
    constexpr size_t LANES = 4;
    size_t done = 0;
    // Seven blocks go as one group of four and three single ones; a count of zero touches neither
    // buffer.
    for (; done + LANES <= count; done += LANES) {
        cryptLanes<LANES>(roundKeys, reverse, in + done * BLOCK_SIZE, out + done * BLOCK_SIZE);
    }
    for (; done < count; ++done) {
        cryptLanes<1>(roundKeys, reverse, in + done * BLOCK_SIZE, out + done * BLOCK_SIZE);
    }
}
