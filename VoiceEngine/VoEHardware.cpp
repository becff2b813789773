/*
 * Reports one recording and one playout device when the engine's core has a device, and none
 * otherwise.
 */
#include "VoiceEngine/VoEHardware.h"

#include "VoiceEngine/EngineCore.h"
#include "VoiceEngine/VoiceEngine.h"

namespace webrtc {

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
