/*
 * Runs packets through one Opus decoder whose state carries over between calls, so decode and
 * conceal must follow the order of the stream. Both grow samples first and let Opus write into the
 * new space at its end.
 */
#include "VoiceEngine/OpusSpeechDecoder.h"

#include <algorithm>

namespace voe {

namespace {
constexpr int maxPacketSamples = 16000 * 120 / 1000;  // Opus packets last at most 120 ms
}

OpusSpeechDecoder::OpusSpeechDecoder()
{
    int error = OPUS_OK;
    decoder_ = opus_decoder_create(16000, 1, &error);
    if (error != OPUS_OK) {
        decoder_ = nullptr;
    }
}

OpusSpeechDecoder::~OpusSpeechDecoder()
{
    if (decoder_) {
        opus_decoder_destroy(decoder_);
    }
}

bool OpusSpeechDecoder::decode(const std::uint8_t* payload, std::size_t length, std::vector<std::int16_t>& samples)
{
    // Opus would take an empty packet for a lost one and conceal it; here it is a failure.
    if (length == 0) {
        return false;
    }
    std::size_t start = samples.size();
    samples.resize(start + maxPacketSamples);
    int decoded = opus_decode(decoder_, payload, static_cast<opus_int32>(length), samples.data() + start,
                              maxPacketSamples, 0);
    // Cuts the room for 1920 samples back to what was decoded, or to nothing on failure.
    samples.resize(start + (decoded > 0 ? static_cast<std::size_t>(decoded) : 0));
    return decoded > 0;
}

void OpusSpeechDecoder::conceal(std::size_t count, std::vector<std::int16_t>& samples)
{
    std::size_t start = samples.size();
    samples.resize(start + count);
    // A null packet asks Opus to extrapolate from its past. The count must be a multiple of 2.5
    // ms, 40 samples at this rate, or the call fails and silence is written.
    int decoded = opus_decode(decoder_, nullptr, 0, samples.data() + start, static_cast<int>(count), 0);
    if (decoded < 0) {
        std::fill(samples.begin() + static_cast<std::ptrdiff_t>(start), samples.end(), std::int16_t{0});
    }
}

}  // namespace voe
