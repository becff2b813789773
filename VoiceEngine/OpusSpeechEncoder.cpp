/*
 * Feeds packets of fixed length to one Opus encoder whose state runs on between calls, so samples
 * must come in stream order. The payload gets room for the largest frame, then is cut to the bytes
 * written; a failure leaves it empty.
 */
#include "VoiceEngine/OpusSpeechEncoder.h"

namespace voe {

namespace {
constexpr std::size_t maxPacketBytes = 1275;  // the largest Opus frame
}

OpusSpeechEncoder::OpusSpeechEncoder(std::size_t packetSamples, int bitrate) : packetSamples_(packetSamples)
{
    int error = OPUS_OK;
    encoder_ = opus_encoder_create(16000, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK) {
        encoder_ = nullptr;
        return;
    }
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(bitrate));
}

OpusSpeechEncoder::~OpusSpeechEncoder()
{
    if (encoder_) {
        opus_encoder_destroy(encoder_);
    }
}

bool OpusSpeechEncoder::encode(const std::int16_t* samples, std::vector<std::uint8_t>& payload)
{
    payload.resize(maxPacketBytes);
    // The sample count must be a frame length Opus supports, such as 320 for 20 ms at this rate,
    // or encoding fails.
    opus_int32 written = opus_encode(encoder_, samples, static_cast<int>(packetSamples_), payload.data(),
                                     static_cast<opus_int32>(payload.size()));
    payload.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return written > 0;
}

}  // namespace voe
