#include "VoiceEngine/PlayoutStream.h"

#include <algorithm>

#include "VoiceEngine/CodecList.h"
#include "VoiceEngine/RtpHeader.h"

namespace voe {

PlayoutStream::Verdict PlayoutStream::receive(const std::uint8_t* packet, std::size_t length)
{
    auto header = RtpHeader::parse(packet, length);
    if (!header) {
        return Verdict::Malformed;
    }
    if (!CodecList::find(header->payloadType)) {
        return Verdict::UnknownPayloadType;
    }
    if (header->payloadLength > CodecList::maxPayloadBytes(header->payloadType)) {
        return Verdict::TooLong;
    }
    JitterBuffer::Packet buffered;
    buffered.payloadType = header->payloadType;
    buffered.sequence = header->sequence;
    buffered.ssrc = header->ssrc;
    buffered.payload.assign(packet + header->payloadOffset, packet + header->payloadOffset + header->payloadLength);
    switch (jitterBuffer_.insert(std::move(buffered))) {
    case JitterBuffer::Insertion::Accepted:
        return Verdict::Accepted;
    case JitterBuffer::Insertion::Late:
        return Verdict::Late;
    case JitterBuffer::Insertion::Duplicate:
        return Verdict::Duplicate;
    case JitterBuffer::Insertion::Jump:
        return Verdict::Jump;
    }
    return Verdict::Malformed;
}

void PlayoutStream::pullFrame(std::int16_t* frame)
{
    while (pcm_.size() < frameSamples && decodeNext()) {
    }
    std::size_t available = std::min(frameSamples, pcm_.size());
    std::copy_n(pcm_.begin(), available, frame);
    pcm_.erase(pcm_.begin(), pcm_.begin() + static_cast<std::ptrdiff_t>(available));
    std::fill(frame + available, frame + frameSamples, std::int16_t{0});
}

void PlayoutStream::reset()
{
    jitterBuffer_ = JitterBuffer();
    decodings_.clear();
    pcm_.clear();
    lastPacketSamples_ = 0;
}

PlayoutStream::Decoding* PlayoutStream::decodingFor(std::uint8_t payloadType)
{
    auto found = decodings_.find(payloadType);
    if (found != decodings_.end()) {
        return &found->second;
    }
    Decoding decoding;
    decoding.decoder = CodecList::makeDecoder(payloadType);
    if (!decoding.decoder) {
        return nullptr;
    }
    if (decoding.decoder->sampleRate() != sampleRate) {
        decoding.resampler = std::make_unique<oskit::AudioResampler>(decoding.decoder->sampleRate(), sampleRate);
    }
    return &decodings_.emplace(payloadType, std::move(decoding)).first->second;
}

bool PlayoutStream::decodeNext()
{
    JitterBuffer::Next next = jitterBuffer_.pop();
    if (next.kind == JitterBuffer::Next::Kind::Nothing) {
        return false;
    }
    scratch_.clear();
    Decoding* decoding = nullptr;
    if (next.kind == JitterBuffer::Next::Kind::Packet) {
        decoding = decodingFor(next.packet.payloadType);
        if (decoding && decoding->decoder->decode(next.packet.payload.data(), next.packet.payload.size(), scratch_)) {
            lastPayloadType_ = next.packet.payloadType;
            lastPacketSamples_ = scratch_.size();
            append(*decoding, scratch_);
            return true;
        }
        // A packet that does not decode is dropped and stands as a lost one.
        ++decodeFailures_;
        scratch_.clear();
    }
    decoding = lastPacketSamples_ > 0 ? decodingFor(lastPayloadType_) : nullptr;
    if (!decoding) {
        return true;  // nothing played yet to stand in for: the next packet follows at once
    }
    decoding->decoder->conceal(lastPacketSamples_, scratch_);
    append(*decoding, scratch_);
    return true;
}

void PlayoutStream::append(Decoding& decoding, const std::vector<std::int16_t>& samples)
{
    if (!decoding.resampler) {
        pcm_.insert(pcm_.end(), samples.begin(), samples.end());
        return;
    }
    std::vector<std::int16_t> resampled;
    decoding.resampler->process(samples.data(), samples.size(), resampled);
    pcm_.insert(pcm_.end(), resampled.begin(), resampled.end());
}

}  // namespace voe
