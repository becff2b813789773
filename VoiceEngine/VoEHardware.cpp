#include "VoiceEngine/VoEHardware.h"

#include "VoiceEngine/EngineCore.h"
#include "VoiceEngine/VoiceEngine.h"

namespace webrtc {

VoEHardware* VoEHardware::GetInterface(VoiceEngine* engine)
{
    if (!engine) {
        return nullptr;
    }
    engine->core().retainInterface();
    return new VoEHardware(*engine);
}

VoEHardware::VoEHardware(VoiceEngine& engine) : engine_(engine) {}

int VoEHardware::Release()
{
    int remaining = engine_.core().releaseInterface();
    delete this;
    return remaining;
}

int VoEHardware::GetNumOfRecordingDevices(int& devices)
{
    devices = engine_.core().hasDevice() ? 1 : 0;
    return 0;
}

int VoEHardware::GetNumOfPlayoutDevices(int& devices)
{
    devices = engine_.core().hasDevice() ? 1 : 0;
    return 0;
}

}  // namespace webrtc
