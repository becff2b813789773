#pragma once

#include <cstdint>

namespace testkit {

// Listening TCP sockets on the loopback address, for the loopback servers and the test peers.
class LoopbackListener {
public:
    // A socket listening on 127.0.0.1 or ::1 at the wanted port, or a free one when that is 0; the
    // port is written to `port`. Throws std::runtime_error when the system refuses.
    static int open(bool ipv6, std::uint16_t& port, std::uint16_t wanted = 0);
};

}  // namespace testkit
