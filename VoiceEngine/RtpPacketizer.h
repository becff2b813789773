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

    std::vector<std::uint8_t> packetize(const std::vector<std::uint8_t>& payload);

private:
    RtpHeader next_;
    std::uint32_t samplesPerPacket_;
};

}  // namespace voe
