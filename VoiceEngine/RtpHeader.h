#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace voe {

// The fixed header of an RTP packet (RFC 3550) and where its payload lies.
struct RtpHeader {
    static constexpr std::size_t fixedLength = 12;
    static constexpr std::size_t maxPacketLength = 1500;  // one Ethernet frame; longer is no voice packet

    bool marker = false;
    std::uint8_t payloadType = 0;
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
    std::size_t payloadOffset = 0;
    std::size_t payloadLength = 0;

    // The header of a packet from the network, or nothing when the packet is not version 2, is
    // longer than maxPacketLength, or its CSRC list, extension or padding run past its end or
    // leave no payload.
    static std::optional<RtpHeader> parse(const std::uint8_t* data, std::size_t length);

    // Appends a header without CSRCs or extension, then the payload.
    void write(const std::vector<std::uint8_t>& payload, std::vector<std::uint8_t>& packet) const;
};

}  // namespace voe
