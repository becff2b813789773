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
