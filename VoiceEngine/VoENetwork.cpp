/*
 * Passes transports and received packets to the engine's core and returns its result. A Transport
 * goes by reference, so nothing here takes ownership of it.
 */
#include "VoiceEngine/VoENetwork.h"

#include "VoiceEngine/EngineCore.h"
#include "VoiceEngine/VoiceEngine.h"

namespace webrtc {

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
