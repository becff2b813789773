#pragma once

#include <cstdint>
#include <vector>

constexpr int MAX_NUM_BYTES_DESCRIPTOR = 64;
constexpr int kTsPacketSize = 188;

// The program association table: one entry per program (program 0 names the network PID).
struct PAT_Info {
    struct Program {
        std::uint16_t programNumber;
        std::uint16_t pid;
    };
    std::uint16_t transportStreamId = 42;
    std::uint8_t version = 0;
    std::vector<Program> programs;
};

// The program map table of one program.
struct PMT_Info {
    struct Stream {
        std::uint8_t streamType;
        std::uint16_t pid;
        std::vector<std::uint8_t> descriptors;  // at most MAX_NUM_BYTES_DESCRIPTOR
    };
    std::uint16_t programNumber = 1;
    std::uint16_t pcrPid = 257;
    std::uint8_t version = 0;
    std::vector<Stream> streams;
};

// Write the table as one 188-byte packet on its PID with continuity counter 0 (the caller patches
// it before each sending). False when the section would not fit into one packet.
bool encode_PAT(const PAT_Info& info, std::uint8_t packet[kTsPacketSize]);
bool encode_PMT(const PMT_Info& info, std::uint16_t pmtPid, std::uint8_t packet[kTsPacketSize]);
