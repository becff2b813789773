/*
 * Passes echo control and noise suppression settings to the processor in the engine's core. The
 * setters turn its refusal into an error on the core, while the getters let it fill the caller's
 * references and return 0.
 */
#include "VoiceEngine/VoEAudioProcessing.h"

#include "VoiceEngine/EngineCore.h"
#include "VoiceEngine/VoiceEngine.h"

namespace webrtc {

int VoEAudioProcessing::SetEcStatus(bool enable, EcModes mode)
{
    voe::EngineCore& core = engine_.core();
    return core.processor().setEchoControl(enable, mode) ? 0 : core.fail(kVoEAudioProcessingFailed);
}

int VoEAudioProcessing::GetEcStatus(bool& enabled, EcModes& mode)
{
    engine_.core().processor().echoControl(enabled, mode);
    return 0;
}

// Both settings travel together: a caller that leaves out enableCNG passes true, even if it was
// turned off before.
int VoEAudioProcessing::SetAecmMode(AecmModes mode, bool enableCNG)
{
    voe::EngineCore& core = engine_.core();
    return core.processor().setEchoControlMode(mode, enableCNG) ? 0 : core.fail(kVoEAudioProcessingFailed);
}

int VoEAudioProcessing::GetAecmMode(AecmModes& mode, bool& enabledCNG)
{
    engine_.core().processor().echoControlMode(mode, enabledCNG);
    return 0;
}

int VoEAudioProcessing::SetNsStatus(bool enable, NsModes mode)
{
    voe::EngineCore& core = engine_.core();
    return core.processor().setNoiseSuppression(enable, mode) ? 0 : core.fail(kVoEAudioProcessingFailed);
}

int VoEAudioProcessing::GetNsStatus(bool& enabled, NsModes& mode)
{
    engine_.core().processor().noiseSuppression(enabled, mode);
    return 0;
}

}  // namespace webrtc
