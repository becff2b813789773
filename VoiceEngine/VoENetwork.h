#pragma once

#include "VoiceEngine/VoEInterface.h"

#include <cstddef>

namespace webrtc {

class Transport;

// External transport: a channel hands its RTP packets to a Transport, and received packets are
// pushed into a channel by the caller.
class VoENetwork : public VoEInterface<VoENetwork> {
public:
    int RegisterExternalTransport(int channel, Transport& transport);
    int DeRegisterExternalTransport(int channel);
    // Checks the packet (length, version, payload type, sequence) before it reaches a decoder;
    // a rejected packet fails with kVoEPacketRejected and leaves the channel as it was.
    int ReceivedRTPPacket(int channel, const void* data, size_t length);

private:
    friend class VoEInterface<VoENetwork>;
    explicit VoENetwork(VoiceEngine& engine) : VoEInterface(engine) {}
    ~VoENetwork() = default;
};

}  // namespace webrtc
