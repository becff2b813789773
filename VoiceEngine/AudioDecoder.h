#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voe {

// Turns RTP payloads back into samples at the codec's own rate.
class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    virtual int sampleRate() const = 0;
    // Appends the decoded samples; false (and nothing appended) when the payload does not decode.
    virtual bool decode(const std::uint8_t* payload, std::size_t length, std::vector<std::int16_t>& samples) = 0;
    // Appends a stand-in for a lost packet of the given length; silence unless the codec conceals.
    virtual void conceal(std::size_t count, std::vector<std::int16_t>& samples)
    {
        samples.insert(samples.end(), count, std::int16_t{0});
    }
};

}  // namespace voe
