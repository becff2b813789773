#pragma once

#include "oskit/net/AsyncSocketError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace oskit {

class AsyncSocket;

// Receives the events of an AsyncSocket, one at a time, in the order they happened, on the main
// queue. Override what you handle.
class AsyncSocketDelegate {
public:
    virtual ~AsyncSocketDelegate() = default;

    virtual void socket_didConnectToHost_port(AsyncSocket& socket, const std::string& host, std::uint16_t port) {}
    // All bytes of the write with this tag are in the socket.
    virtual void socket_didWriteDataWithTag(AsyncSocket& socket, std::int64_t tag) {}
    // Exactly the number of bytes the read with this tag asked for.
    virtual void socket_didReadData_withTag(AsyncSocket& socket, const std::vector<std::uint8_t>& data,
                                            std::int64_t tag) {}
    // Follows every connection that was started: refused, timed out, closed by the peer, failed,
    // or closed by us (no error).
    virtual void socketDidDisconnect_withError(AsyncSocket& socket, const std::optional<AsyncSocketError>& error) {}
};

}  // namespace oskit
