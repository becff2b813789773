/*
 * Holds the law and packet length an encoder works by: packetSamples is both the samples read and
 * the bytes written, so 160 samples make 160 bytes, or 20 ms.
 */
#pragma once

#include "VoiceEngine/AudioEncoder.h"
#include "VoiceEngine/G711.h"

namespace voe {

// G.711 at 8 kHz, one byte a sample.
class G711Encoder : public AudioEncoder {
public:
    G711Encoder(G711::Law law, std::size_t packetSamples) : law_(law), packetSamples_(packetSamples) {}

    int sampleRate() const override { return 8000; }
    std::size_t packetSamples() const override { return packetSamples_; }
    bool encode(const std::int16_t* samples, std::vector<std::uint8_t>& payload) override;

private:
    G711::Law law_;
    std::size_t packetSamples_;
};

}  // namespace voe
