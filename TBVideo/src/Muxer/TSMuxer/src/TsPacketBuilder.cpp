/*
 * Lays out the header bytes of the multiplexer's packets in buffers the caller owns. For a piece
 * of an access unit, BeginElementaryPacket writes all that precedes the payload and reports where
 * the payload goes and how long it is; the muxing loop then copies those bytes from its queue. PTS
 * and DTS are shifted by one offset, PCR and arrival stamps by another, so the distance between
 * the two offsets decides how far timestamps run ahead of the PCR. Nothing is kept between calls:
 * continuity counters come from the caller.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/TsPacketBuilder.h"

#include <algorithm>
#include <cstring>

namespace {

// 33 bits with the 4-bit prefix and marker bits of a PES time field.
void tsPutTimestamp(std::uint8_t* out, std::uint8_t prefix, std::int64_t ticks) {
    // The unsigned mask wraps modulo 2^33, so a sum below zero also gives a valid field.
    const auto value = static_cast<std::uint64_t>(ticks + CTsPacketBuilder::kTimestampOffset) & ((std::uint64_t{1} << 33) - 1);
    out[0] = static_cast<std::uint8_t>((prefix << 4) | (((value >> 30) & 0x07) << 1) | 1);
    // The casts cut the value into 3, 8, 7, 8 and 7 bits; bytes 0, 2 and 4 end in a marker bit.
    out[1] = static_cast<std::uint8_t>(value >> 22);
    out[2] = static_cast<std::uint8_t>((((value >> 15) & 0x7F) << 1) | 1);
    out[3] = static_cast<std::uint8_t>(value >> 7);
    out[4] = static_cast<std::uint8_t>(((value & 0x7F) << 1) | 1);
}

// Stream ids whose PES packets have no optional header.
bool tsStreamIdHasNoOptionalHeader(std::uint8_t streamId) {
    switch (streamId) {
    case 0xBC: case 0xBE: case 0xBF: case 0xF0: case 0xF1: case 0xF2: case 0xF8: case 0xFF:
        return true;
    default:
        return false;
    }
}

}  // namespace

int CTsPacketBuilder::PesHeader(std::uint8_t streamId, bool video, const AccessUnitInfo_t& accessUnit,
                                std::uint8_t out[kMaxPesHeader]) {
    out[0] = 0;
    out[1] = 0;
    out[2] = 1;
    out[3] = streamId;
    int length = 6;
    if (!tsStreamIdHasNoOptionalHeader(streamId)) {
        const bool pts = (accessUnit.flags & AccessUnitInfo_t::kPtsPresent) != 0;
        // A DTS equal to the PTS is left out, since a decoder then takes the PTS for both; a DTS
        // without a PTS has no valid flag code.
        const bool dts = pts && (accessUnit.flags & AccessUnitInfo_t::kDtsPresent) != 0 && accessUnit.dts != accessUnit.pts;
        out[6] = 0x81;
        out[7] = static_cast<std::uint8_t>(dts ? 0xC0 : pts ? 0x80 : 0x00);
        out[8] = static_cast<std::uint8_t>(dts ? 10 : pts ? 5 : 0);
        length = 9;
        if (pts) {
            tsPutTimestamp(out + length, dts ? 0x3 : 0x2, accessUnit.pts);
            length += 5;
        }
        if (dts) {
            tsPutTimestamp(out + length, 0x1, accessUnit.dts);
            length += 5;
        }
    }
    // Counts what follows the length field, hence the 6 taken off: 1000 bytes of audio with a PTS
    // give 14 - 6 + 1000 = 1008. Zero means unbounded, which transport streams allow for video
    // only.
    const std::int64_t packetLength = video ? 0 : (length - 6 + std::int64_t{accessUnit.size}) & 0xFFFF;
    out[4] = static_cast<std::uint8_t>(packetLength >> 8);
    out[5] = static_cast<std::uint8_t>(packetLength & 0xFF);
    return length;
}

int CTsPacketBuilder::BeginElementaryPacket(const Piece& piece, std::uint8_t packet[kTsPacketSize], std::int32_t& payload) {
    const bool first = piece.accessUnit != nullptr;
    packet[0] = 0x47;
    packet[1] = static_cast<std::uint8_t>((first ? 0x40 : 0x00) | ((piece.pid >> 8) & 0x1F));
    packet[2] = static_cast<std::uint8_t>(piece.pid & 0xFF);
    int position = 4;
    bool adaptation = false;
    if (first && (piece.accessUnit->flags & AccessUnitInfo_t::kRandomAccess) != 0) {
        adaptation = true;
        // The length byte doesn't count itself, so 1 covers just the flags.
        packet[4] = 1;
        packet[5] = 0x40;  // random_access_indicator
        position = 6;
    }
    std::uint8_t pes[kMaxPesHeader];
    const int pesLength = first ? PesHeader(piece.streamId, piece.video, *piece.accessUnit, pes) : 0;
    const int room = kTsPacketSize - position - pesLength;
    payload = std::min<std::int32_t>(piece.payloadAvailable, room);
    // Short payloads are pushed to the packet's end by growing the adaptation field: 100 bytes
    // left of 184 give 84 of stuffing, a length byte of 83, flags, 82 filler bytes, and payload
    // from offset 88. A single stuffing byte is a length byte of 0 without flags.
    const int stuffing = room - payload;
    if (stuffing > 0) {
        if (adaptation) {
            packet[4] = static_cast<std::uint8_t>(packet[4] + stuffing);
            std::memset(packet + position, 0xFF, static_cast<std::size_t>(stuffing));
        } else {
            adaptation = true;
            packet[4] = static_cast<std::uint8_t>(stuffing - 1);
            if (stuffing >= 2) {
                packet[5] = 0x00;
                std::memset(packet + 6, 0xFF, static_cast<std::size_t>(stuffing - 2));
            }
        }
        position += stuffing;
    }
    // Written last, because stuffing may have added an adaptation field.
    packet[3] = static_cast<std::uint8_t>((adaptation ? 0x30 : 0x10) | (piece.continuityCounter & 0x0F));
    std::memcpy(packet + position, pes, static_cast<std::size_t>(pesLength));
    return position + pesLength;
}

void CTsPacketBuilder::BuildPcrPacket(std::uint16_t pid, std::uint32_t continuityCounter, std::int64_t outputTime,
                                      std::uint8_t packet[kTsPacketSize]) {
    packet[0] = 0x47;
    packet[1] = static_cast<std::uint8_t>(0x40 | ((pid >> 8) & 0x1F));
    packet[2] = static_cast<std::uint8_t>(pid & 0xFF);
    packet[3] = static_cast<std::uint8_t>(0x30 | (continuityCounter & 0x0F));
    // Flags plus six PCR bytes, so the payload starts at offset 12.
    packet[4] = 7;
    packet[5] = 0x50;  // random access, PCR
    const auto base = static_cast<std::uint64_t>(outputTime + kPcrOffset) & ((std::uint64_t{1} << 33) - 1);
    packet[6] = static_cast<std::uint8_t>(base >> 25);
    packet[7] = static_cast<std::uint8_t>(base >> 17);
    packet[8] = static_cast<std::uint8_t>(base >> 9);
    packet[9] = static_cast<std::uint8_t>(base >> 1);
    packet[10] = static_cast<std::uint8_t>((base & 1) << 7);  // reserved bits and extension 0
    packet[11] = 0;
    // A private_stream_2 PES fills the packet.
    const std::uint8_t pes[6] = {0, 0, 1, 0xBF, 0x00, 0xAA};
    // The length 0x00AA is 170, exactly the bytes from 18 to 187.
    std::memcpy(packet + 12, pes, sizeof pes);
    std::memset(packet + 18, 0xAB, kTsPacketSize - 18);
}

void CTsPacketBuilder::ArrivalTimeStamp(std::int64_t time, std::uint8_t out[4]) {
    // Times 300 turns 90 kHz ticks into 27 MHz ones; the mask keeps 30 bits and leaves the top two
    // zero. A shifted time of 90000 gives 27000000, bytes 01 9B FC C0.
    const auto stamp = static_cast<std::uint32_t>((static_cast<std::uint64_t>(time + kPcrOffset) * 300) & ((1u << 30) - 1));
    out[0] = static_cast<std::uint8_t>(stamp >> 24);
    out[1] = static_cast<std::uint8_t>(stamp >> 16);
    out[2] = static_cast<std::uint8_t>(stamp >> 8);
    out[3] = static_cast<std::uint8_t>(stamp);
}
