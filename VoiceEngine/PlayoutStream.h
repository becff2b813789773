#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "VoiceEngine/JitterBuffer.h"
#include "VoiceEngine/StreamDecoders.h"

namespace voe {

// The receiving half of a channel: checks packets from the network, buffers them against jitter,
// decodes them and hands out 10 ms frames at 16 kHz.
class PlayoutStream {
public:
    enum class Verdict { Accepted, Malformed, UnknownPayloadType, TooLong, Late, Duplicate, Jump };

    static constexpr std::size_t frameSamples = 160;
    static constexpr int sampleRate = 16000;

    Verdict receive(const std::uint8_t* packet, std::size_t length);
    // Fills one frame; silence where there is nothing to play.
    void pullFrame(std::int16_t* frame);
    void reset();  // forgets what was buffered, as a restarted playout must

    std::uint64_t decodeFailures() const { return decodeFailures_; }
    const JitterBuffer& jitterBuffer() const { return jitterBuffer_; }

private:
    bool decodeNext();

    JitterBuffer jitterBuffer_;
    StreamDecoders decoders_{sampleRate};
    std::uint8_t lastPayloadType_ = 0;
    std::size_t lastPacketSamples_ = 0;  // at the codec's rate, for concealing a lost packet
    std::deque<std::int16_t> pcm_;
    std::vector<std::int16_t> scratch_;
    std::uint64_t decodeFailures_ = 0;
};

}  // namespace voe
