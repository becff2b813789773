/*
 * Checks how a proxy's address is read from text, what a new Init does to credentials and
 * authorization, and when two entries count as equal. The address is host and optional port; a
 * port that is missing or no number falls back to a default chosen by the proxy type.
 */
#include "platform/network/RtHttpProxyInfo.h"

#include <gtest/gtest.h>

TEST(RtHttpProxyInfoTest, InitReadsHostPortAndDefaults)
{
    // Without a usable port, both SOCKS types get 1080 and the HTTP and HTTPS types 80. Spaces
    // around the host are dropped.
    struct Case {
        const char* text;
        CRtHttpProxyInfo::PROXY_TYPE type;
        RtResult result;
        const char* host;
        uint16_t port;
    };
    const Case cases[] = {
        {"proxy.example:8080", CRtHttpProxyInfo::HTTP_PROXY, RT_OK, "proxy.example", 8080},
        {"proxy.example", CRtHttpProxyInfo::SOCK5_PROXY, RT_OK, "proxy.example", 1080},
        {"proxy.example", CRtHttpProxyInfo::SOCK4_PROXY, RT_OK, "proxy.example", 1080},
        {"proxy.example", CRtHttpProxyInfo::HTTPS_PROXY, RT_OK, "proxy.example", 80},
        {"  spaced  :3128", CRtHttpProxyInfo::HTTP_PROXY, RT_OK, "spaced", 3128},
        {"proxy.example:abc", CRtHttpProxyInfo::HTTP_PROXY, RT_OK, "proxy.example", 80},
        {"", CRtHttpProxyInfo::HTTP_PROXY, RT_ERROR_INVALID_ARG, "", 0},
        {":8080", CRtHttpProxyInfo::HTTP_PROXY, RT_ERROR_INVALID_ARG, "", 0},
    };
    for (const Case& c : cases) {
        // A new object for each row, so a failed Init must show an empty host and port 0, not
        // values from the row before.
        CRtHttpProxyInfo info;
        EXPECT_EQ(info.Init(c.text, c.type), c.result) << c.text;
        EXPECT_EQ(info.GetHostName(), c.host) << c.text;
        EXPECT_EQ(info.GetPort(), c.port) << c.text;
        if (c.result == RT_OK) {
            EXPECT_EQ(info.GetProxyType(), c.type);
        }
    }
}

TEST(RtHttpProxyInfoTest, InitKeepsCredentialsAndClearsAuthorization)
{
    CRtHttpProxyInfo info;
    info.SetUserName("user");
    info.SetPassword("secret");
    info.SetAuthorization("Basic abc");
    // Init comes after the setters on purpose: it must leave user and password in place but drop
    // the authorization.
    ASSERT_EQ(info.Init("proxy.example", 3128, CRtHttpProxyInfo::HTTP_PROXY), RT_OK);
    EXPECT_EQ(info.GetUserName(), "user");
    EXPECT_EQ(info.GetPassword(), "secret");
    EXPECT_EQ(info.GetAuthorization(), "");
}

TEST(RtHttpProxyInfoTest, EqualityIgnoresTypeAndCredentials)
{
    CRtHttpProxyInfo a, b, c;
    a.Init("proxy.example", 1080, CRtHttpProxyInfo::SOCK5_PROXY);
    b.Init("proxy.example", 1080, CRtHttpProxyInfo::HTTP_PROXY);
    b.SetUserName("someone");
    c.Init("proxy.example", 1081, CRtHttpProxyInfo::SOCK5_PROXY);
    // Host and port decide: a differing type and user do not matter, a port of 1081 does.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a == a);
}
