#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "webrtc/common_types.h"

#include "oskit/media/AudioResampler.h"
#include "VoiceEngine/AudioEncoder.h"
#include "VoiceEngine/RtpPacketizer.h"

namespace voe {

// The sending half of a channel: gathers 10 ms frames at 16 kHz into the codec's packets.
class SendStream {
public:
    // Null when the codec cannot be set up. Without a source the stream picks a random one.
    static std::unique_ptr<SendStream> create(const webrtc::CodecInst& codec,
                                              std::optional<std::uint32_t> ssrc = std::nullopt);

    // Appends the RTP packets this frame completes.
    void addFrame(const std::int16_t* frame, std::size_t count, std::vector<std::vector<std::uint8_t>>& packets);

private:
    SendStream(std::unique_ptr<AudioEncoder> encoder, std::uint8_t payloadType, std::optional<std::uint32_t> ssrc);

    std::unique_ptr<AudioEncoder> encoder_;
    std::unique_ptr<oskit::AudioResampler> resampler_;
    RtpPacketizer packetizer_;
    std::vector<std::int16_t> pending_;
    std::vector<std::uint8_t> payload_;
};

}  // namespace voe
