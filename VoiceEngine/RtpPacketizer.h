#pragma once

#include <cstdint>
#include <vector>

#include "VoiceEngine/RtpHeader.h"

namespace voe {

// Numbers the packets of one sending stream: random SSRC, sequence and time stamp origins, the
// marker on the first packet.
class RtpPacketizer {
public:
    RtpPacketizer(std::uint8_t payloadType, std::uint32_t samplesPerPacket);
    // A stream of a source fixed by its sender, numbered from zero without a marker, as the
    // gateway's mixes are.
    RtpPacketizer(std::uint8_t payloadType, std::uint32_t samplesPerPacket, std::uint32_t ssrc);

    std::vector<std::uint8_t> packetize(const std::vector<std::uint8_t>& payload);

private:
    RtpHeader next_;
    std::uint32_t samplesPerPacket_;
};

}  // namespace voe
