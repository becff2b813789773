#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "oskit/media/AudioResampler.h"
#include "VoiceEngine/AudioDecoder.h"

namespace voe {

// The decoders of one incoming stream: one for each payload type it used, made when first needed,
// each with its samples brought to one output rate. A stream may change codec from one packet to
// the next, and each codec keeps its own state.
class StreamDecoders {
public:
    explicit StreamDecoders(int outputRate);

    // Appends the payload's samples at the output rate. How many samples the codec made at its own
    // rate; nothing when the engine has no such codec or the payload does not decode.
    std::optional<std::size_t> decode(std::uint8_t payloadType, const std::uint8_t* payload, std::size_t length,
                                      std::vector<std::int16_t>& samples);
    // Appends, at the output rate, what stands in for a lost packet of `codecSamples` at the codec's rate.
    void conceal(std::uint8_t payloadType, std::size_t codecSamples, std::vector<std::int16_t>& samples);
    void clear() { decodings_.clear(); }

private:
    struct Decoding {
        std::unique_ptr<AudioDecoder> decoder;
        std::unique_ptr<oskit::AudioResampler> resampler;
    };

    Decoding* decodingFor(std::uint8_t payloadType);
    void append(Decoding& decoding, std::vector<std::int16_t>& samples);

    int outputRate_;
    std::map<std::uint8_t, Decoding> decodings_;  // no more than the engine has codecs
    std::vector<std::int16_t> decoded_;
};

}  // namespace voe
