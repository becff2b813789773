/*
 * Holds one socket address in a union of the IPv4 and IPv6 forms, with m_bIsIpv6 telling which one
 * is in use. A non-empty m_strHostName marks an IPv4 address whose name is not resolved yet; the
 * other setters of an address clear it. Set() tries the text as a literal first and goes to the
 * resolver just for names. Ports and IPv4 addresses are kept in network order and converted at the
 * interface.
 */
#include "platform/network/RtInetAddr.h"

#include "platform/network/RtDnsManager.h"
#include "platform/network/RtInetText.h"
#include "platform/network/RtLog.h"

#include <arpa/inet.h>

#include <cstring>

const CRtInetAddr CRtInetAddr::s_InetAddrAny;

CRtInetAddr::CRtInetAddr()
{
    m_strHostName.reserve(64);
    Set(nullptr, 0);
}

CRtInetAddr::CRtInetAddr(const char* aHostName, uint16_t aPort)
{
    m_strHostName.reserve(64);
    // The result is dropped here; a name still being looked up shows through IsResolved().
    Set(aHostName, aPort);
}

RtResult CRtInetAddr::Set(const char* aHostName, uint16_t aPort)
{
    // Neither a host name nor a dotted quad can hold a colon, so one colon is enough to choose
    // IPv6. If the literal is then malformed, the object stays an all-zero IPv6 address with the
    // given port.
    if (aHostName && std::strchr(aHostName, ':')) {
        m_bIsIpv6 = true;
        std::memset(&m_SockAddr, 0, sizeof(m_SockAddr));
        m_SockAddr.m_SockAddr6.sin6_family = AF_INET6;
        m_SockAddr.m_SockAddr6.sin6_port = htons(aPort);
        m_strHostName.clear();
        if (RtInetPton(AF_INET6, aHostName, &m_SockAddr.m_SockAddr6.sin6_addr) != 1) {
            RT_LOG_ERROR("CRtInetAddr::Set inet_pton wrong aHostName: " << aHostName);
            return RT_ERROR_FAILURE;
        }
        return RT_OK;
    }
    m_bIsIpv6 = false;
    std::memset(&m_SockAddr, 0, sizeof(m_SockAddr));
    m_SockAddr.m_SockAddr4.sin_family = AF_INET;
    m_SockAddr.m_SockAddr4.sin_port = htons(aPort);
    // A null or empty text means the wildcard address: the cleared structure already holds
    // 0.0.0.0.
    if (!aHostName || !*aHostName || RtInetPton(AF_INET, aHostName, &m_SockAddr.m_SockAddr4.sin_addr) == 1) {
        m_strHostName.clear();
        return RT_OK;
    }
    // The name must be stored before TryResolve(), which reads it from the member. The port is
    // already in place, so resolving fills in just the address.
    m_strHostName = aHostName;
    return TryResolve();
}

RtResult CRtInetAddr::TryResolve()
{
    RT_ASSERTE_RETURN(!IsResolved(), RT_OK);
    CRtAutoPtr<CRtDnsRecord> record;
    // No observer is passed, so nothing calls back into this object. On an error, including a
    // lookup still under way, the name is kept and the address stays unresolved.
    const RtResult rv = CRtDnsManager::Instance()->AsyncResolve(record, m_strHostName, nullptr, false, nullptr);
    if (rv != RT_OK) {
        RT_ASSERTE(!IsResolved());
        return rv;
    }
    const std::vector<uint32_t>& addresses = record->begin();
    m_SockAddr.m_SockAddr4.sin_addr.s_addr = addresses.empty() ? INADDR_NONE : addresses.front();
    m_strHostName.clear();
    return RT_OK;
}

RtResult CRtInetAddr::SetIpAddr(uint32_t aIpAddr, bool aIsNetworkOrder)
{
    m_strHostName.clear();
    if (m_bIsIpv6) {
        // The port has to be read before the union is cleared. It is copied in network order, so
        // it needs no conversion.
        const uint16_t port = m_SockAddr.m_SockAddr6.sin6_port;
        m_bIsIpv6 = false;
        std::memset(&m_SockAddr, 0, sizeof(m_SockAddr));
        m_SockAddr.m_SockAddr4.sin_family = AF_INET;
        m_SockAddr.m_SockAddr4.sin_port = port;
    }
    // In host order 0x7F000001 is 127.0.0.1.
    m_SockAddr.m_SockAddr4.sin_addr.s_addr = aIsNetworkOrder ? aIpAddr : htonl(aIpAddr);
    return RT_OK;
}

RtResult CRtInetAddr::SetPort(uint16_t aPort)
{
    if (m_bIsIpv6)
        m_SockAddr.m_SockAddr6.sin6_port = htons(aPort);
    else
        m_SockAddr.m_SockAddr4.sin_port = htons(aPort);
    return RT_OK;
}

void CRtInetAddr::SetSockAddr(const sockaddr* aAddr)
{
    m_strHostName.clear();
    std::memset(&m_SockAddr, 0, sizeof(m_SockAddr));
    // Any family other than AF_INET6 is read as IPv4. The pointer must not be null and must cover
    // the full structure of its family.
    if (aAddr->sa_family == AF_INET6) {
        m_bIsIpv6 = true;
        std::memcpy(&m_SockAddr.m_SockAddr6, aAddr, sizeof(sockaddr_in6));
    } else {
        m_bIsIpv6 = false;
        std::memcpy(&m_SockAddr.m_SockAddr4, aAddr, sizeof(sockaddr_in));
    }
}

const sockaddr* CRtInetAddr::GetPtr() const
{
    // The pointer leads into this object and goes with GetSize(). Before the name is resolved the
    // IPv4 address in it would be 0.0.0.0.
    RT_ASSERTE(IsResolved());
    return reinterpret_cast<const sockaddr*>(&m_SockAddr);
}

uint16_t CRtInetAddr::GetPort() const
{
    return ntohs(m_bIsIpv6 ? m_SockAddr.m_SockAddr6.sin6_port : m_SockAddr.m_SockAddr4.sin_port);
}

uint32_t CRtInetAddr::GetIpAddrInNetworkOrder() const
{
    return m_bIsIpv6 ? 0 : m_SockAddr.m_SockAddr4.sin_addr.s_addr;
}

CRtString CRtInetAddr::GetIpDisplayName() const
{
    if (m_bIsIpv6) {
        // The longest IPv6 text has 45 characters, plus the terminating null.
        char buffer[46];
        const char* text = RtInetNtop(AF_INET6, &m_SockAddr.m_SockAddr6.sin6_addr, buffer, sizeof(buffer));
        return text ? CRtString(text) : CRtString();
    }
    if (!m_strHostName.empty())
        return m_strHostName;
    return IpAddrToString(m_SockAddr.m_SockAddr4.sin_addr.s_addr);
}

CRtString CRtInetAddr::IpAddrToString(uint32_t aIpAddrNetworkOrder)
{
    char buffer[16];
    const char* text = RtInetNtop(AF_INET, &aIpAddrNetworkOrder, buffer, sizeof(buffer));
    return text ? CRtString(text) : CRtString();
}

bool CRtInetAddr::operator==(const CRtInetAddr& aRight) const
{
    // Host names take no part in the comparison, so it is meaningful for resolved addresses.
    RT_ASSERTE(IsResolved());
    if (m_bIsIpv6 != aRight.m_bIsIpv6)
        return false;
    // Fields are compared one by one: flow information and scope of an IPv6 address do not count.
    if (m_bIsIpv6)
        return m_SockAddr.m_SockAddr6.sin6_port == aRight.m_SockAddr.m_SockAddr6.sin6_port &&
               std::memcmp(&m_SockAddr.m_SockAddr6.sin6_addr, &aRight.m_SockAddr.m_SockAddr6.sin6_addr,
                           sizeof(in6_addr)) == 0;
    return m_SockAddr.m_SockAddr4.sin_port == aRight.m_SockAddr.m_SockAddr4.sin_port &&
           m_SockAddr.m_SockAddr4.sin_addr.s_addr == aRight.m_SockAddr.m_SockAddr4.sin_addr.s_addr;
}
