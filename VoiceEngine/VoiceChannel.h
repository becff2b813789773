#pragma once

#include <memory>
#include <optional>

#include "webrtc/common_types.h"

#include "VoiceEngine/PlayoutStream.h"
#include "VoiceEngine/SendStream.h"

namespace webrtc {
class Transport;
}

namespace voe {

// One channel of the engine: what it sends, through which transport, and what it plays.
struct VoiceChannel {
    std::optional<webrtc::CodecInst> sendCodec;
    std::unique_ptr<SendStream> sendStream;
    webrtc::Transport* transport = nullptr;
    bool sending = false;
    PlayoutStream playoutStream;
    bool playing = false;
};

}  // namespace voe
