/*
 * Takes packets in at receive and gives fixed frames out at pullFrame, with the jitter buffer
 * between them. Receiving only checks, copies and files a packet; decoding waits until a frame is
 * pulled, when decodeNext pops places and appends samples to pcm_. What a frame leaves over stays
 * there for the next, so packet and frame lengths need not match. No lock is taken, so the caller
 * must serialise the two sides.
 */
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
    // A true from decodeNext may have added no samples, so the size is tested again each time. A
    // 20 ms packet gives 320 samples and so serves two frames.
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
    // Decoder states go too, so the new stream does not start from the old one's history;
    // decodeFailures_ counts on.
    decoders_.clear();
    pcm_.clear();
    lastPacketSamples_ = 0;
}

bool PlayoutStream::decodeNext()
{
    JitterBuffer::Next next = jitterBuffer_.pop();
    if (next.kind == JitterBuffer::Next::Kind::Nothing) {
        return false;
    }
    scratch_.clear();
    if (next.kind == JitterBuffer::Next::Kind::Packet) {
        auto decoded = decoders_.decode(next.packet.payloadType, next.packet.payload.data(), next.packet.payload.size(), scratch_);
        if (decoded) {
            lastPayloadType_ = next.packet.payloadType;
            lastPacketSamples_ = *decoded;
            pcm_.insert(pcm_.end(), scratch_.begin(), scratch_.end());
            return true;
        }
        // A packet that does not decode is dropped and stands as a lost one.
        ++decodeFailures_;
    }
    if (lastPacketSamples_ > 0) {
        decoders_.conceal(lastPayloadType_, lastPacketSamples_, scratch_);
        pcm_.insert(pcm_.end(), scratch_.begin(), scratch_.end());
    }
    // With nothing played yet to stand in for, the next packet follows at once.
    return true;
}

}  // namespace voe
