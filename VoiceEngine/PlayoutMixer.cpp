/*
 * Pulls one frame from each stream, sums in 32 bits and clamps only at the end, so 30000 + 10000 -
 * 10000 gives 30000, where clamping at each step would give 22767. Without streams the frame is
 * silent.
 */
#include "VoiceEngine/PlayoutMixer.h"

#include <algorithm>

#include "VoiceEngine/PlayoutStream.h"

namespace voe {

void PlayoutMixer::mix(const std::vector<PlayoutStream*>& streams, std::int16_t* frame)
{
    sum_.assign(PlayoutStream::frameSamples, 0);
    streamFrame_.resize(PlayoutStream::frameSamples);
    for (PlayoutStream* stream : streams) {
        stream->pullFrame(streamFrame_.data());
        for (std::size_t index = 0; index < PlayoutStream::frameSamples; ++index) {
            sum_[index] += streamFrame_[index];
        }
    }
    for (std::size_t index = 0; index < PlayoutStream::frameSamples; ++index) {
        frame[index] = static_cast<std::int16_t>(std::clamp(sum_[index], -32768, 32767));
    }
}

}  // namespace voe
