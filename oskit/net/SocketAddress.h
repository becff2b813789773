#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace oskit {

// One resolved socket address (IPv4 or IPv6) with its port.
class SocketAddress {
public:
    SocketAddress(const sockaddr* address, socklen_t length);

    bool isIPv6() const;
    bool isIPv4() const;
    std::string numericHost() const;  // "127.0.0.1", "::1"
    std::uint16_t port() const;

    const sockaddr* raw() const { return reinterpret_cast<const sockaddr*>(&storage_); }
    socklen_t length() const { return length_; }

    // Synchronous resolution of a host name or numeric text, for TCP. An empty list with the
    // error text filled in when the name cannot be resolved.
    static std::vector<SocketAddress> lookup(const std::string& host, std::uint16_t port, std::string* error);

private:
    sockaddr_storage storage_{};
    socklen_t length_ = 0;
};

}  // namespace oskit
