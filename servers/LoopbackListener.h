#pragma once

#include <cstdint>

namespace testkit {

// Listening TCP sockets on the loopback address, for the test peers.
class LoopbackListener {
public:
    // A socket listening on 127.0.0.1 or ::1 at a free port, which is written to `port`. Throws
    // std::runtime_error when the system refuses.
    static int open(bool ipv6, std::uint16_t& port);
};

}  // namespace testkit
