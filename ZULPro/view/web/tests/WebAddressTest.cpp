#include <gtest/gtest.h>

#include "ZULPro/view/web/WebAddress.h"

namespace {

TEST(WebAddressTest, OnlyWebAddressesWithAHostAreReadAndTheServerIsWhatFollowsTheUserInformation)
{
    struct Case {
        const char* text;
        bool read;
        const char* host;
        const char* port;
    };
    const Case cases[] = {
        {"http://Web.Example:8080/app?x=1", true, "web.example", "8080"},
        {"HTTPS://web.example/p", true, "web.example", "443"},
        {"http://web.example", true, "web.example", "80"},
        {"http://web.example:8080@evil.example/", true, "evil.example", "80"},
        {"http://user:pw@web.example:8080#frag", true, "web.example", "8080"},
        {"http://[::1]:8080/", true, "[::1]", "8080"},
        {"javascript:alert(1)", false, "", ""},
        {"file:///etc/passwd", false, "", ""},
        {"ftp://web.example/", false, "", ""},
        {"http://", false, "", ""},
        {"http:///path", false, "", ""},
        {"http://we b.example/", false, "", ""},
        {"web.example/app", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto address = WebAddress::parse(c.text);
        ASSERT_EQ(address.has_value(), c.read) << c.text;
        if (!address) continue;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
    }
    EXPECT_TRUE(WebAddress::parse("http://web.example:80/a")->sameServer(*WebAddress::parse("HTTP://WEB.example/b")));
    EXPECT_FALSE(WebAddress::parse("https://web.example/")->sameServer(*WebAddress::parse("http://web.example:443/")));
}

}  // namespace
