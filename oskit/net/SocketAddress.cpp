/*
 * Copies system socket addresses into fixed storage and reads host and port back out of it. The
 * stored family decides which sockaddr layout the bytes are read as.
 */
#include "oskit/net/SocketAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

namespace oskit {

// The length is cut to the storage size, which bounds the copy.
SocketAddress::SocketAddress(const sockaddr* address, socklen_t length)
    : length_(std::min<socklen_t>(length, sizeof storage_))
{
    std::memcpy(&storage_, address, length_);
}

bool SocketAddress::isIPv6() const
{
    return storage_.ss_family == AF_INET6;
}

bool SocketAddress::isIPv4() const
{
    return storage_.ss_family == AF_INET;
}

// Any other family leaves the zeroed buffer as it is and gives an empty string.
std::string SocketAddress::numericHost() const
{
    char text[INET6_ADDRSTRLEN] = {};
    if (isIPv6()) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr, text, sizeof text);
    } else if (isIPv4()) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr, text, sizeof text);
    }
    return text;
}

std::uint16_t SocketAddress::port() const
{
    // Ports are stored in network order: 80 lies as bytes 0x00 0x50, and ntohs gives 80 on any
    // host.
    if (isIPv6()) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_port);
    if (isIPv4()) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage_)->sin_port);
    return 0;
}

std::vector<SocketAddress> SocketAddress::lookup(const std::string& host, std::uint16_t port, std::string* error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    std::vector<SocketAddress> addresses;
    if (status != 0) {
        if (error) *error = ::gai_strerror(status);
        return addresses;
    }
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        // Each address is copied, so the list outlives freeaddrinfo.
        addresses.emplace_back(entry->ai_addr, entry->ai_addrlen);
    }
    ::freeaddrinfo(found);
    return addresses;
}

}  // namespace oskit
