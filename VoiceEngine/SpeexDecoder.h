/*
 * Declares a decoder that keeps one Speex library state and bit reader for its whole life, so the
 * packets and concealed gaps of a stream should pass through the same object in playout order.
 */
#pragma once

#include <speex/speex_bits.h>

#include "VoiceEngine/AudioDecoder.h"

namespace voe {

// Speex wideband with perceptual enhancement; a packet may carry several frames.
class SpeexDecoder : public AudioDecoder {
public:
    SpeexDecoder();
    ~SpeexDecoder() override;
    // A copy would share state_, and both destructors would destroy it.
    SpeexDecoder(const SpeexDecoder&) = delete;
    SpeexDecoder& operator=(const SpeexDecoder&) = delete;

    int sampleRate() const override { return 16000; }
    bool decode(const std::uint8_t* payload, std::size_t length, std::vector<std::int16_t>& samples) override;
    void conceal(std::size_t count, std::vector<std::int16_t>& samples) override;

private:
    void* state_;
    SpeexBits bits_;
    std::size_t frameSize_ = 320;
};

}  // namespace voe
