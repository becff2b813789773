/*
 * Declares an encoder that keeps its codec state, bit buffer and scratch frame between calls, so
 * two streams must not share one.
 */
#pragma once

#include <speex/speex_bits.h>

#include "VoiceEngine/AudioEncoder.h"

namespace voe {

// Speex wideband (16 kHz), one 20 ms frame a packet.
class SpeexEncoder : public AudioEncoder {
public:
    explicit SpeexEncoder(int quality = 8);
    ~SpeexEncoder() override;
    SpeexEncoder(const SpeexEncoder&) = delete;
    SpeexEncoder& operator=(const SpeexEncoder&) = delete;

    int sampleRate() const override { return 16000; }
    std::size_t packetSamples() const override { return frameSize_; }
    bool encode(const std::int16_t* samples, std::vector<std::uint8_t>& payload) override;

private:
    void* state_;
    SpeexBits bits_;
    // The constructor replaces this with the library's own figure; 320 samples are 20 ms at 16
    // kHz.
    std::size_t frameSize_ = 320;
    std::vector<std::int16_t> frame_;
};

}  // namespace voe
