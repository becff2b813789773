/*
 * Gathers captured frames of any length into packets of the codec's length. addFrame brings the
 * samples to the encoder's rate, collects them in pending_ and encodes the whole packets found
 * there; the rest waits for the next call. With 320 samples to a packet and 160 arriving each
 * time, every second call yields one.
 */
#include "VoiceEngine/SendStream.h"

#include "oskit/media/AudioDevice.h"
#include "VoiceEngine/CodecList.h"

namespace voe {

std::unique_ptr<SendStream> SendStream::create(const webrtc::CodecInst& codec, std::optional<std::uint32_t> ssrc)
{
    auto encoder = CodecList::makeEncoder(codec);
    if (!encoder) {
        return nullptr;
    }
    return std::unique_ptr<SendStream>(new SendStream(std::move(encoder), static_cast<std::uint8_t>(codec.pltype), ssrc));
}

// The packetizer reads its packet length from encoder_, so encoder_ must be declared, and thus
// initialised, before packetizer_.
SendStream::SendStream(std::unique_ptr<AudioEncoder> encoder, std::uint8_t payloadType, std::optional<std::uint32_t> ssrc)
    : encoder_(std::move(encoder)),
      packetizer_(ssrc ? RtpPacketizer(payloadType, static_cast<std::uint32_t>(encoder_->packetSamples()), *ssrc)
                       : RtpPacketizer(payloadType, static_cast<std::uint32_t>(encoder_->packetSamples())))
{
    if (encoder_->sampleRate() != oskit::AudioDevice::sampleRate) {
        resampler_ = std::make_unique<oskit::AudioResampler>(oskit::AudioDevice::sampleRate, encoder_->sampleRate());
    }
}

void SendStream::addFrame(const std::int16_t* frame, std::size_t count, std::vector<std::vector<std::uint8_t>>& packets)
{
    if (resampler_) {
        resampler_->process(frame, count, pending_);
    } else {
        pending_.insert(pending_.end(), frame, frame + count);
    }
    std::size_t packetSamples = encoder_->packetSamples();
    std::size_t used = 0;
    for (; pending_.size() - used >= packetSamples; used += packetSamples) {
        // A failed encode uses up its samples but no sequence number, as packetize runs only on
        // success.
        if (encoder_->encode(pending_.data() + used, payload_)) {
            packets.push_back(packetizer_.packetize(payload_));
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace voe
