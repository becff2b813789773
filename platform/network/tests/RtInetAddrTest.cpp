/*
 * Exercises CRtInetAddr with IPv4 and IPv6 literals, the raw socket address, equality, the setters
 * and a host name that needs the resolver. Literals are settled inside Set, while a name first
 * reports that it would block and has to be set again once the resolver has an answer.
 */
#include "platform/network/RtInetAddr.h"

#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

TEST(RtInetAddrTest, LiteralsAndNamesAreTold)
{
    struct Case {
        const char* text;
        uint16_t port;
        RtResult result;
        bool ipv6;
        const char* display;
    };
    // Empty text stands for the IPv4 wildcard. The last text contains a colon but is no IPv6
    // literal: Set fails and leaves the IPv6 address "::", with the port still stored.
    const Case cases[] = {
        {"192.168.1.10", 8080, RT_OK, false, "192.168.1.10"},
        {"::1", 80, RT_OK, true, "::1"},
        {"fe80::1:2", 443, RT_OK, true, "fe80::1:2"},
        {"", 0, RT_OK, false, "0.0.0.0"},
        {"server.example:8080", 1, RT_ERROR_FAILURE, true, "::"},
    };
    for (const Case& c : cases) {
        CRtInetAddr addr;
        EXPECT_EQ(addr.Set(c.text, c.port), c.result) << c.text;
        EXPECT_EQ(addr.IsIpv6(), c.ipv6) << c.text;
        EXPECT_EQ(addr.GetIpDisplayName(), c.display) << c.text;
        EXPECT_EQ(addr.GetPort(), c.port) << c.text;
        // Holds for the failed text as well, so IsResolved alone does not tell that Set succeeded.
        EXPECT_TRUE(addr.IsResolved());
    }
}

TEST(RtInetAddrTest, SocketAddressHoldsNetworkOrder)
{
    CRtInetAddr addr("192.168.1.10", 8080);
    const auto* in = reinterpret_cast<const sockaddr_in*>(addr.GetPtr());
    EXPECT_EQ(in->sin_family, AF_INET);
    // The port is kept in network order: 8080 is 0x1F90 and lies in memory as 1F 90, while GetPort
    // returns it in host order.
    EXPECT_EQ(in->sin_port, htons(8080));
    EXPECT_EQ(in->sin_addr.s_addr, inet_addr("192.168.1.10"));
    EXPECT_EQ(addr.GetSize(), sizeof(sockaddr_in));

    CRtInetAddr v6("::1", 80);
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(v6.GetPtr());
    EXPECT_EQ(in6->sin6_family, AF_INET6);
    EXPECT_EQ(in6->sin6_port, htons(80));
    EXPECT_EQ(v6.GetSize(), sizeof(sockaddr_in6));
}

TEST(RtInetAddrTest, EqualityComparesFamilyPortAndAddress)
{
    EXPECT_TRUE(CRtInetAddr("", 0) == CRtInetAddr::s_InetAddrAny);
    EXPECT_FALSE(CRtInetAddr("", 1) == CRtInetAddr::s_InetAddrAny);
    EXPECT_TRUE(CRtInetAddr("::1", 80) == CRtInetAddr("::1", 80));
    EXPECT_FALSE(CRtInetAddr("::1", 80) == CRtInetAddr("::2", 80));
    EXPECT_FALSE(CRtInetAddr("::1", 80) == CRtInetAddr("::1", 81));
    EXPECT_FALSE(CRtInetAddr("10.0.0.1", 80) == CRtInetAddr("10.0.0.2", 80));
    // Both addresses are all zeros with port 0, so only the family tells them apart.
    EXPECT_FALSE(CRtInetAddr("::", 0) == CRtInetAddr("0.0.0.0", 0));
}

TEST(RtInetAddrTest, SettersSwitchFamilyAndOrder)
{
    CRtInetAddr addr("::1", 80);
    ASSERT_EQ(addr.Set("10.1.2.3", 80), RT_OK);
    EXPECT_EQ(addr.GetIpDisplayName(), "10.1.2.3");
    // With false the number is in host order, so 0x0A000001 reads as 10.0.0.1. With true it is
    // already in network order, as inet_addr returns it.
    addr.SetIpAddr(0x0A000001, false);
    EXPECT_EQ(addr.GetIpDisplayName(), "10.0.0.1");
    addr.SetIpAddr(inet_addr("10.0.0.9"), true);
    EXPECT_EQ(addr.GetIpDisplayName(), "10.0.0.9");
    addr.SetPort(9000);
    EXPECT_EQ(addr.GetPort(), 9000);
    EXPECT_EQ(CRtInetAddr::IpAddrToString(inet_addr("1.2.3.4")), "1.2.3.4");
}

TEST(RtInetAddrTest, HostNameStaysUnresolvedUntilTheResolverHasCachedIt)
{
    CRtInetAddr addr;
    EXPECT_EQ(addr.Set("localhost", 8080), RT_ERROR_WOULD_BLOCK);
    EXPECT_FALSE(addr.IsResolved());
    EXPECT_EQ(addr.GetIpDisplayName(), "localhost");
    CRtInetAddr later;
    // Set is repeated on a second object until the cached answer makes it return RT_OK; the first
    // address is not used again.
    ASSERT_TRUE(WaitUntil([&] { return later.Set("localhost", 8080) == RT_OK; }));
    EXPECT_TRUE(later.IsResolved());
    EXPECT_EQ(later.GetIpDisplayName(), "127.0.0.1");
    EXPECT_EQ(later.GetPort(), 8080);
}
