#pragma once

#include <cstdint>
#include <vector>

struct SpeexResamplerState_;

namespace oskit {

// Changes the sample rate of a mono 16-bit stream, block by block, keeping its state between blocks.
class AudioResampler {
public:
    AudioResampler(int inputRate, int outputRate, int quality = 5);
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    bool isValid() const { return state_ != nullptr; }
    // Appends the resampled block to output.
    void process(const std::int16_t* input, std::size_t count, std::vector<std::int16_t>& output);

private:
    int inputRate_;
    int outputRate_;
    SpeexResamplerState_* state_ = nullptr;
};

}  // namespace oskit
