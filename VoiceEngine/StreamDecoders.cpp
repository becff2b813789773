/*
 * Sends each payload to the decoder of its payload type and brings the result to the output rate.
 * Decoding and concealing both fill the shared buffer decoded_ and then empty it through append,
 * so calls on one object must not overlap.
 */
#include "VoiceEngine/StreamDecoders.h"

#include "VoiceEngine/CodecList.h"

namespace voe {

StreamDecoders::StreamDecoders(int outputRate) : outputRate_(outputRate) {}

std::optional<std::size_t> StreamDecoders::decode(std::uint8_t payloadType, const std::uint8_t* payload,
                                                  std::size_t length, std::vector<std::int16_t>& samples)
{
    Decoding* decoding = decodingFor(payloadType);
    decoded_.clear();
    if (!decoding || !decoding->decoder->decode(payload, length, decoded_)) {
        return std::nullopt;
    }
    // Counted before resampling, because conceal takes its length at the codec's rate: 20 ms from
    // a 16 kHz codec count as 320 whatever the output rate is.
    const std::size_t codecSamples = decoded_.size();
    append(*decoding, samples);
    return codecSamples;
}

void StreamDecoders::conceal(std::uint8_t payloadType, std::size_t codecSamples, std::vector<std::int16_t>& samples)
{
    Decoding* decoding = decodingFor(payloadType);
    if (!decoding) {
        return;
    }
    decoded_.clear();
    decoding->decoder->conceal(codecSamples, decoded_);
    append(*decoding, samples);
}

StreamDecoders::Decoding* StreamDecoders::decodingFor(std::uint8_t payloadType)
{
    auto found = decodings_.find(payloadType);
    if (found != decodings_.end()) {
        return &found->second;
    }
    Decoding decoding;
    decoding.decoder = CodecList::makeDecoder(payloadType);
    // A type without a decoder is not stored, so unknown types cannot make the map grow.
    if (!decoding.decoder) {
        return nullptr;
    }
    if (decoding.decoder->sampleRate() != outputRate_) {
        decoding.resampler = std::make_unique<oskit::AudioResampler>(decoding.decoder->sampleRate(), outputRate_);
    }
    // A map does not move its entries when others are added, so the pointer holds until clear.
    return &decodings_.emplace(payloadType, std::move(decoding)).first->second;
}

void StreamDecoders::append(Decoding& decoding, std::vector<std::int16_t>& samples)
{
    if (decoding.resampler) {
        decoding.resampler->process(decoded_.data(), decoded_.size(), samples);
    } else {
        samples.insert(samples.end(), decoded_.begin(), decoded_.end());
    }
}

}  // namespace voe
