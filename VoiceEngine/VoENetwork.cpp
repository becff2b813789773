#include "VoiceEngine/VoENetwork.h"

#include "VoiceEngine/EngineCore.h"
#include "VoiceEngine/VoiceEngine.h"

namespace webrtc {

VoENetwork* VoENetwork::GetInterface(VoiceEngine* engine)
{
    if (!engine) {
        return nullptr;
    }
    engine->core().retainInterface();
    return new VoENetwork(*engine);
}

VoENetwork::VoENetwork(VoiceEngine& engine) : engine_(engine) {}

int VoENetwork::Release()
{
    int remaining = engine_.core().releaseInterface();
    delete this;
    return remaining;
}

int VoENetwork::RegisterExternalTransport(int channel, Transport& transport)
{
    return engine_.core().registerTransport(channel, transport);
}

int VoENetwork::DeRegisterExternalTransport(int channel)
{
    return engine_.core().deregisterTransport(channel);
}

int VoENetwork::ReceivedRTPPacket(int channel, const void* data, size_t length)
{
    return engine_.core().receivedRtpPacket(channel, data, length);
}

}  // namespace webrtc
