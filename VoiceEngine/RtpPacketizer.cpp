/*
 * Keeps the next packet's header in next_ and moves it on after each packetize: the sequence by
 * one, the timestamp by the samples a packet covers. Both wrap as unsigned numbers, the sequence
 * from 65535 to 0, as RTP expects.
 */
#include "VoiceEngine/RtpPacketizer.h"

#include <cstring>

#include "oskit/foundation/RandomBytes.h"

namespace voe {

RtpPacketizer::RtpPacketizer(std::uint8_t payloadType, std::uint32_t samplesPerPacket)
    : samplesPerPacket_(samplesPerPacket)
{
    // Ten bytes cover the three origins: four for the SSRC, four for the timestamp, two for the
    // sequence.
    std::string random = oskit::RandomBytes::generate(10);
    std::memcpy(&next_.ssrc, random.data(), 4);
    std::memcpy(&next_.timestamp, random.data() + 4, 4);
    std::memcpy(&next_.sequence, random.data() + 8, 2);
    next_.payloadType = payloadType;
    next_.marker = true;
}

RtpPacketizer::RtpPacketizer(std::uint8_t payloadType, std::uint32_t samplesPerPacket, std::uint32_t ssrc)
    : samplesPerPacket_(samplesPerPacket)
{
    next_.ssrc = ssrc;
    next_.payloadType = payloadType;
}

std::vector<std::uint8_t> RtpPacketizer::packetize(const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> packet;
    packet.reserve(RtpHeader::fixedLength + payload.size());
    next_.write(payload, packet);
    next_.marker = false;
    ++next_.sequence;
    next_.timestamp += samplesPerPacket_;
    return packet;
}

}  // namespace voe
