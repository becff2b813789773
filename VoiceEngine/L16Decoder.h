#pragma once

#include "VoiceEngine/AudioDecoder.h"

namespace voe {

class L16Decoder : public AudioDecoder {
public:
    int sampleRate() const override { return 16000; }
    // An odd length is no whole number of samples and is refused.
    bool decode(const std::uint8_t* payload, std::size_t length, std::vector<std::int16_t>& samples) override;
};

}  // namespace voe
