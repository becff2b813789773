#pragma once

#include <memory>

namespace voe {
class EngineCore;
}

namespace webrtc {

// One voice engine: its channels, codecs, audio processing and audio device. Its operations are
// reached through the VoE* interfaces, each taken with GetInterface and given back with Release.
class VoiceEngine {
public:
    static VoiceEngine* Create();
    // Deletes the engine and sets the pointer to null; refused (false) while an interface is held.
    static bool Delete(VoiceEngine*& engine);

    voe::EngineCore& core() { return *core_; }

private:
    VoiceEngine();
    ~VoiceEngine();

    std::unique_ptr<voe::EngineCore> core_;
};

}  // namespace webrtc
