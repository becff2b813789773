#pragma once

#include <cstddef>

namespace webrtc {

// Where a channel with an external transport hands its packets instead of a socket. Called on the
// engine's capture thread.
class Transport {
public:
    virtual ~Transport() = default;
    virtual int SendPacket(const void* data, size_t length) = 0;
    virtual int SendRTCPPacket(const void* data, size_t length) = 0;
};

}  // namespace webrtc
