#pragma once

#include "VoiceEngine/AudioEncoder.h"

namespace voe {

// Linear 16-bit samples in network byte order at 16 kHz.
class L16Encoder : public AudioEncoder {
public:
    explicit L16Encoder(std::size_t packetSamples) : packetSamples_(packetSamples) {}

    int sampleRate() const override { return 16000; }
    std::size_t packetSamples() const override { return packetSamples_; }
    bool encode(const std::int16_t* samples, std::vector<std::uint8_t>& payload) override;

private:
    std::size_t packetSamples_;
};

}  // namespace voe
