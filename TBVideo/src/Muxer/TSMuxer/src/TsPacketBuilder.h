#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"
#include "TBVideo/src/Muxer/TSMuxer/src/Utils/PsiTables.h"

#include <cstdint>
#include <cstring>

// Writes the transport packets the multiplexer sends: pieces of elementary-stream access units and
// PCR packets. Times in 90 kHz ticks of stream time; one hour is added so they stay positive.
class CTsPacketBuilder {
public:
    static constexpr std::int64_t kTimestampOffset = 324000000;  // one hour
    static constexpr std::int64_t kPcrOffset = 324000900;        // one hour and 10 ms
    static constexpr int kMaxPesHeader = 19;
    static constexpr int kHeaderSize = 4;

    struct Piece {
        std::uint16_t pid;
        std::uint32_t continuityCounter;
        std::uint8_t streamId;
        bool video;
        const AccessUnitInfo_t* accessUnit;  // the unit's first packet when not null: PES header
        std::int32_t payloadAvailable;       // bytes of the unit still to send
    };

    // Header, adaptation field (random access, stuffing) and PES header of the packet; answers
    // where its payload begins and how many bytes of the unit it takes.
    static int BeginElementaryPacket(const Piece& piece, std::uint8_t packet[kTsPacketSize], std::int32_t& payload);
    // The header of a packet that is all payload: neither the first of its unit nor stuffed.
    static void PayloadOnlyHeader(std::uint16_t pid, std::uint32_t continuityCounter, std::uint8_t packet[kTsPacketSize]) {
        // Put together first and stored at once: a byte store may alias anything the loop holds.
        const std::uint8_t header[kHeaderSize] = {0x47, static_cast<std::uint8_t>((pid >> 8) & 0x1F), static_cast<std::uint8_t>(pid & 0xFF),
                                                  static_cast<std::uint8_t>(0x10 | (continuityCounter & 0x0F))};
        std::memcpy(packet, header, sizeof header);
    }
    static void BuildPcrPacket(std::uint16_t pid, std::uint32_t continuityCounter, std::int64_t outputTime,
                               std::uint8_t packet[kTsPacketSize]);
    // The 4-byte arrival time stamp that precedes a packet in 192-byte mode.
    static void ArrivalTimeStamp(std::int64_t time, std::uint8_t out[4]);
    // A PES header for the access unit: start code, stream_id, PES_packet_length, PTS and DTS.
    static int PesHeader(std::uint8_t streamId, bool video, const AccessUnitInfo_t& accessUnit,
                         std::uint8_t out[kMaxPesHeader]);
};
