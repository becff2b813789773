#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voe {

// Turns one packet's worth of samples at the codec's own rate into one RTP payload.
class AudioEncoder {
public:
    virtual ~AudioEncoder() = default;
    virtual int sampleRate() const = 0;
    virtual std::size_t packetSamples() const = 0;
    // Replaces payload with the encoding of packetSamples() samples; false when the codec refuses.
    virtual bool encode(const std::int16_t* samples, std::vector<std::uint8_t>& payload) = 0;
};

}  // namespace voe
