/*
 * Ties one Opus encoder state to one object, with packet length and bitrate set at construction;
 * copying is barred so that the state is destroyed once. A failed creation shows only in isValid,
 * which must be checked before encode.
 */
#pragma once

#include <opus/opus.h>

#include "VoiceEngine/AudioEncoder.h"

namespace voe {

// Opus for speech at 16 kHz mono.
class OpusSpeechEncoder : public AudioEncoder {
public:
    OpusSpeechEncoder(std::size_t packetSamples, int bitrate);
    ~OpusSpeechEncoder() override;
    OpusSpeechEncoder(const OpusSpeechEncoder&) = delete;
    OpusSpeechEncoder& operator=(const OpusSpeechEncoder&) = delete;

    bool isValid() const { return encoder_ != nullptr; }
    int sampleRate() const override { return 16000; }
    std::size_t packetSamples() const override { return packetSamples_; }
    bool encode(const std::int16_t* samples, std::vector<std::uint8_t>& payload) override;

private:
    ::OpusEncoder* encoder_ = nullptr;
    std::size_t packetSamples_;
};

}  // namespace voe
