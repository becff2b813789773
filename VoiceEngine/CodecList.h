#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "webrtc/common_types.h"

#include "VoiceEngine/AudioDecoder.h"
#include "VoiceEngine/AudioEncoder.h"

namespace voe {

// The codecs the engine offers, by RTP payload type. Opus stands under 103; 102 is not offered.
class CodecList {
public:
    static const std::vector<webrtc::CodecInst>& codecs();
    static const webrtc::CodecInst* find(int payloadType);
    static bool isOffered(const webrtc::CodecInst& codec);
    // The largest payload a packet of the type may carry; anything longer is refused before decoding.
    static std::size_t maxPayloadBytes(int payloadType);

    static std::unique_ptr<AudioEncoder> makeEncoder(const webrtc::CodecInst& codec);
    static std::unique_ptr<AudioDecoder> makeDecoder(int payloadType);
};

}  // namespace voe
