/*
 * Compands packetSamples_ samples into as many bytes, replacing the payload's old content; the
 * caller must supply that many readable samples.
 */
#include "VoiceEngine/G711Encoder.h"

namespace voe {

bool G711Encoder::encode(const std::int16_t* samples, std::vector<std::uint8_t>& payload)
{
    payload.resize(packetSamples_);
    for (std::size_t index = 0; index < packetSamples_; ++index) {
        payload[index] = law_ == G711::Law::MuLaw ? G711::linearToMuLaw(samples[index])
                                                  : G711::linearToALaw(samples[index]);
    }
    return true;
}

}  // namespace voe
