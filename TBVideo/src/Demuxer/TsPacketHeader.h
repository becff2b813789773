/*
 * Decodes the fixed header of a transport packet into separate fields, which then decide where a
 * packet goes and whether table or payload bytes follow.
 */
#pragma once

#include <cstdint>

// The four header bytes of one 188-byte transport packet.
struct TsPacketHeader {
    static constexpr std::int32_t kPacketSize = 188;
    static constexpr std::int32_t kHeaderSize = 4;
    static constexpr std::uint8_t kSyncByte = 0x47;

    std::uint8_t SyncByte = 0;
    bool TransportErrorIndicator = false;
    bool PayloadUnitStartIndicator = false;
    bool TransportPriority = false;
    std::int32_t Pid = 0;
    std::uint8_t ScramblingControl = 0;
    std::uint8_t AdaptationFieldControl = 0;  // 1 payload only, 2 adaptation field only, 3 both
    std::uint8_t ContinuityCounter = 0;

    bool HasAdaptationField() const { return AdaptationFieldControl == 2 || AdaptationFieldControl == 3; }
    bool HasPayload() const { return AdaptationFieldControl == 1 || AdaptationFieldControl == 3; }

    // Needs four readable bytes; the sync byte is stored, not checked.
    static TsPacketHeader Read(const std::uint8_t* packet)
    {
        TsPacketHeader header;
        header.SyncByte = packet[0];
        header.TransportErrorIndicator = (packet[1] & 0x80) != 0;
        header.PayloadUnitStartIndicator = (packet[1] & 0x40) != 0;
        header.TransportPriority = (packet[1] & 0x20) != 0;
        // The 13-bit PID spans two bytes: 0x41 0x00 gives PID 256, with the payload start flag
        // set.
        header.Pid = ((packet[1] & 0x1F) << 8) | packet[2];
        header.ScramblingControl = (packet[3] >> 6) & 0x03;
        // A last byte of 0x37 gives control 3, so both parts are present, and counter 7.
        header.AdaptationFieldControl = (packet[3] >> 4) & 0x03;
        header.ContinuityCounter = packet[3] & 0x0F;
        return header;
    }
};
