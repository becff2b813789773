#include "platform/network/RtHttpUrl.h"

#include <gtest/gtest.h>

TEST(RtHttpUrlTest, TextIsRebuiltFromTheParts) {
  struct Case {
    const char* text;
    const char* urlText;
  } cases[] = {
      {"http://h", "http://h/"},
      {"https://h:8443/p?q#f", "https://h:8443/p?q#f"},
      {"HTTPS://h:443/x", "https://h/x"},
      {"http://h:0/", "http://h/"},
  };
  for (const Case& c : cases) {
    CRtHttpUrl url;
    ASSERT_TRUE(url.Init(c.text)) << c.text;
    EXPECT_EQ(c.urlText, url.GetUrlText());
  }
  CRtHttpUrl url;
  ASSERT_TRUE(url.Init("https://h/x"));
  EXPECT_EQ("h:443", url.GetHostPort(true));
  url.SetPort(8080);
  url.SetPath("");
  EXPECT_EQ("https://h:8080/", url.GetUrlText());
}

// A control character would end the request line where the server reads it: curl refuses such a
// URL too. Anywhere in the text (host, port, path, query), the URL is refused.
TEST(RtHttpUrlTest, ControlCharactersAreRefused) {
  const std::string refused[] = {
      "http://h/a HTTP/1.1\r\nHost: h\r\n\r\nGET /smuggled",
      "http://h/a\nb",
      std::string("http://h/a\0b", 12),
      "http://h/a\tb",
      "http://h/a\x7f",
      "http://h\r\nX: y/a",
      "http://h:80\r/a",
      "http://h/a?q=\x1b[0m",
      "http://h/a#\n",
      "file:///tmp/a\nb",
  };
  for (const std::string& text : refused) {
    CRtHttpUrl url;
    EXPECT_FALSE(url.Init(text)) << text;
  }
  CRtHttpUrl url;
  EXPECT_FALSE(url.SetHostPort("h\n:80"));
  ASSERT_TRUE(url.Init("http://h/a%0D%0Ab?c=d"));  // escaped bytes are no line breaks
  EXPECT_FALSE(url.SetPath("/b\r\nX-Injected: 1"));
  EXPECT_EQ("/a%0D%0Ab?c=d", url.GetPath());
}
