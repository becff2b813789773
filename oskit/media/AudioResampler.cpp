/*
 * Wraps a single-channel Speex resampler whose filter memory carries over between blocks, so
 * successive calls form one continuous stream.
 */
#include "oskit/media/AudioResampler.h"

#include <speex/speex_resampler.h>

namespace oskit {

AudioResampler::AudioResampler(int inputRate, int outputRate, int quality)
    : inputRate_(inputRate), outputRate_(outputRate)
{
    int error = 0;
    if (inputRate > 0 && outputRate > 0) {
        state_ = speex_resampler_init(1, static_cast<spx_uint32_t>(inputRate),
                                      static_cast<spx_uint32_t>(outputRate), quality, &error);
    }
    if (state_ && error == RESAMPLER_ERR_SUCCESS) {
        // Drops the filter's start-up zeros, so the output is not led by its delay.
        speex_resampler_skip_zeros(state_);
    }
}

AudioResampler::~AudioResampler()
{
    if (state_) {
        speex_resampler_destroy(state_);
    }
}

void AudioResampler::process(const std::int16_t* input, std::size_t count, std::vector<std::int16_t>& output)
{
    if (count == 0 || !state_) {
        return;
    }
    if (inputRate_ == outputRate_) {
        output.insert(output.end(), input, input + count);
        return;
    }
    std::size_t start = output.size();
    // The rounded-down ratio plus 16 spare samples: 441 samples from 44100 to 16000 Hz get 160 +
    // 16 = 176.
    std::size_t room = count * static_cast<std::size_t>(outputRate_) / static_cast<std::size_t>(inputRate_) + 16;
    output.resize(start + room);
    spx_uint32_t inputLength = static_cast<spx_uint32_t>(count);
    spx_uint32_t outputLength = static_cast<spx_uint32_t>(room);
    speex_resampler_process_int(state_, 0, input, &inputLength, output.data() + start, &outputLength);
    // Speex has put the count it wrote into outputLength, so the unused room goes.
    output.resize(start + outputLength);
}

}  // namespace oskit
