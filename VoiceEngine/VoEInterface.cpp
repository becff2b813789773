/*
 * Keeps the calls into EngineCore out of the template's header, which then needs only
 * VoiceEngine's forward declaration.
 */
#include "VoiceEngine/VoEInterface.h"

#include "VoiceEngine/EngineCore.h"
#include "VoiceEngine/VoiceEngine.h"

namespace webrtc {

VoiceEngine& retainInterface(VoiceEngine& engine)
{
    engine.core().retainInterface();
    return engine;
}

int releaseInterface(VoiceEngine& engine)
{
    return engine.core().releaseInterface();
}

}  // namespace webrtc
