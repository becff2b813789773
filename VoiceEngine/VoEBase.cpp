/*
 * Passes each call straight to the engine's core and returns its answer unchanged. The state lives
 * in the core, so interfaces taken from one engine act on the same channels.
 */
#include "VoiceEngine/VoEBase.h"

#include "VoiceEngine/EngineCore.h"
#include "VoiceEngine/VoiceEngine.h"

namespace webrtc {

int VoEBase::Init(oskit::AudioDevice* device)
{
    return engine_.core().init(device);
}

int VoEBase::Terminate()
{
    return engine_.core().terminate();
}

int VoEBase::CreateChannel()
{
    return engine_.core().createChannel();
}

int VoEBase::DeleteChannel(int channel)
{
    return engine_.core().deleteChannel(channel);
}

int VoEBase::StartSend(int channel)
{
    return engine_.core().startSend(channel);
}

int VoEBase::StopSend(int channel)
{
    return engine_.core().stopSend(channel);
}

int VoEBase::StartPlayout(int channel)
{
    return engine_.core().startPlayout(channel);
}

int VoEBase::StopPlayout(int channel)
{
    return engine_.core().stopPlayout(channel);
}

// The error is kept by the core, so a failure met through another interface is read here too.
int VoEBase::LastError()
{
    return engine_.core().lastError();
}

}  // namespace webrtc
