/*
 * Turns companded bytes into 8 kHz samples, one a byte, by the law handed to the constructor.
 */
#pragma once

#include "VoiceEngine/AudioDecoder.h"
#include "VoiceEngine/G711.h"

namespace voe {

class G711Decoder : public AudioDecoder {
public:
    explicit G711Decoder(G711::Law law) : law_(law) {}

    int sampleRate() const override { return 8000; }
    bool decode(const std::uint8_t* payload, std::size_t length, std::vector<std::int16_t>& samples) override;

private:
    G711::Law law_;
};

}  // namespace voe
