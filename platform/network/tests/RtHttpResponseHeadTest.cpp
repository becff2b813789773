/*
 * Runs whole HTTP/1.x response heads, held as literals, through CRtHttpResponseHead and checks
 * what can be read back. The first test follows a valid head from Parse to the getters; the second
 * checks which heads Parse refuses.
 */
#include "platform/network/RtHttpResponseHead.h"

#include <gtest/gtest.h>

TEST(RtHttpResponseHeadTest, ReadsStatusAndFields) {
  CRtHttpResponseHead head;
  ASSERT_TRUE(head.Parse("HTTP/1.0 407 Proxy Authentication Required\r\n"
                         "Proxy-Authenticate: Foo realm=\"x\"\r\n"
                         "proxy-authenticate:   Basic realm=\"Proxy\"  \r\n"
                         "Connection: close\r\n\r\n"));
  EXPECT_EQ(407, head.GetStatus());
  EXPECT_EQ("Proxy Authentication Required", head.GetStatusText());
  CRtString challenges;
  ASSERT_TRUE(head.GetHeader("Proxy-Authenticate", challenges));
  // Field names match without regard to case, values are trimmed at both ends, and repeated fields
  // are joined with a line feed in order of arrival, so both challenges stay available.
  EXPECT_EQ("Foo realm=\"x\"\nBasic realm=\"Proxy\"", challenges);
  EXPECT_FALSE(head.GetHeader("Content-Length", challenges));
}

TEST(RtHttpResponseHeadTest, RefusesMalformedHeads) {
  const char* heads[] = {
      "HTTP/1.1 200 OK\r\n",                   // no empty line
      "\r\n",                                  // no status line
      "HTTP/2 200 OK\r\n\r\n",                 // not HTTP/1.x
      "HTTP/1.1 2x0 OK\r\n\r\n",               // status not three digits
      "HTTP/1.1 2000 OK\r\n\r\n",
      "HTTP/1.1 200 OK\nX: y\r\n\r\n",         // a bare line feed
  };
  for (const char* text : heads) {
    // A new object per text keeps one refusal from influencing the next.
    CRtHttpResponseHead head;
    EXPECT_FALSE(head.Parse(text)) << text;
  }
  CRtHttpResponseHead head;
  ASSERT_TRUE(head.Parse("HTTP/1.1 200\r\n\r\n"));  // the reason phrase may be absent
  EXPECT_EQ(200, head.GetStatus());
}
