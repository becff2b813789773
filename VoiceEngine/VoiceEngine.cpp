/*
 * Creates engines on the heap and lets Delete destroy them only when the core counts no held
 * interface.
 */
#include "VoiceEngine/VoiceEngine.h"

#include "VoiceEngine/EngineCore.h"

namespace webrtc {

VoiceEngine::VoiceEngine() : core_(std::make_unique<voe::EngineCore>()) {}

// Defined here because unique_ptr needs the complete EngineCore to delete it.
VoiceEngine::~VoiceEngine() = default;

VoiceEngine* VoiceEngine::Create()
{
    return new VoiceEngine();
}

bool VoiceEngine::Delete(VoiceEngine*& engine)
{
    if (!engine) {
        return false;
    }
    if (engine->core_->interfaceCount() > 0) {
        return false;
    }
    delete engine;
    engine = nullptr;
    return true;
}

}  // namespace webrtc
