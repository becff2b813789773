/*
 * Splits packetSamples_ samples into high byte, then low byte, so -2 goes out as 0xFF 0xFE; the
 * caller must supply that many.
 */
#include "VoiceEngine/L16Encoder.h"

namespace voe {

bool L16Encoder::encode(const std::int16_t* samples, std::vector<std::uint8_t>& payload)
{
    payload.resize(packetSamples_ * 2);
    for (std::size_t index = 0; index < packetSamples_; ++index) {
        auto value = static_cast<std::uint16_t>(samples[index]);
        payload[2 * index] = static_cast<std::uint8_t>(value >> 8);
        payload[2 * index + 1] = static_cast<std::uint8_t>(value & 0xFF);
    }
    return true;
}

}  // namespace voe
