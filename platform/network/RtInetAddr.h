#pragma once
// Socket address of the runtime: IPv4 or IPv6 with a port, or a host name still to be resolved.

#include "platform/network/RtDefines.h"
#include "platform/network/RtString.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

class CRtInetAddr {
public:
    CRtInetAddr();
    CRtInetAddr(const char* aHostName, uint16_t aPort);

    // A text with a colon is an IPv6 literal; a dotted quad an IPv4 one; anything else a host
    // name looked up in the resolver cache (10010 while it is being resolved).
    RtResult Set(const char* aHostName, uint16_t aPort);
    RtResult SetIpAddr(uint32_t aIpAddr, bool aIsNetworkOrder = false);
    RtResult SetPort(uint16_t aPort);
    // Takes an IPv4 or IPv6 address as the system reports it.
    void SetSockAddr(const sockaddr* aAddr);

    const sockaddr* GetPtr() const;
    socklen_t GetSize() const { return m_bIsIpv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in); }
    int GetType() const { return m_bIsIpv6 ? AF_INET6 : AF_INET; }
    bool IsIpv6() const { return m_bIsIpv6; }
    uint16_t GetPort() const;
    uint32_t GetIpAddrInNetworkOrder() const;
    bool IsResolved() const { return m_strHostName.empty(); }
    const CRtString& GetHostName() const { return m_strHostName; }
    CRtString GetIpDisplayName() const;

    // Equal when family, port and address match.
    bool operator==(const CRtInetAddr& aRight) const;
    bool operator!=(const CRtInetAddr& aRight) const { return !(*this == aRight); }

    static CRtString IpAddrToString(uint32_t aIpAddrNetworkOrder);

    static const CRtInetAddr s_InetAddrAny;

private:
    RtResult TryResolve();

    bool m_bIsIpv6 = false;
    union {
        sockaddr_in m_SockAddr4;
        sockaddr_in6 m_SockAddr6;
    } m_SockAddr{};
    CRtString m_strHostName;
};
