/*
 * Owns one Opus decoder state from construction to destruction; copying is barred, as two owners
 * would destroy the same state twice. Creation can fail without an exception, so isValid must be
 * checked before decoding or concealing.
 */
#pragma once

#include <opus/opus.h>

#include "VoiceEngine/AudioDecoder.h"

namespace voe {

// Opus at 16 kHz mono; lost packets are concealed by the decoder.
class OpusSpeechDecoder : public AudioDecoder {
public:
    OpusSpeechDecoder();
    ~OpusSpeechDecoder() override;
    OpusSpeechDecoder(const OpusSpeechDecoder&) = delete;
    OpusSpeechDecoder& operator=(const OpusSpeechDecoder&) = delete;

    bool isValid() const { return decoder_ != nullptr; }
    int sampleRate() const override { return 16000; }
    bool decode(const std::uint8_t* payload, std::size_t length, std::vector<std::int16_t>& samples) override;
    void conceal(std::size_t count, std::vector<std::int16_t>& samples) override;

private:
    ::OpusDecoder* decoder_ = nullptr;
};

}  // namespace voe
