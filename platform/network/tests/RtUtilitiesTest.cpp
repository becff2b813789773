/*
 * Checks the small platform helpers against what the C library reports for the same question, or
 * against fixed inputs. The tests share no state and do not depend on each other's order.
 */
#include "platform/network/RtUtilities.h"

#include <gtest/gtest.h>
#include <netdb.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TEST(RtUtilities, TickCountIsWallClockMilliseconds) {
  timeval before{};
  ::gettimeofday(&before, nullptr);
  uint64_t ticks = RtGetTickCount();
  timeval after{};
  ::gettimeofday(&after, nullptr);
  // The call is bracketed by two clock readings, so the result may equal either bound.
  // Microseconds are cut, not rounded: 1999 us counts as 1 ms.
  EXPECT_GE(ticks, uint64_t(before.tv_sec) * 1000 + before.tv_usec / 1000);
  EXPECT_LE(ticks, uint64_t(after.tv_sec) * 1000 + after.tv_usec / 1000);
}

TEST(RtUtilities, ErrorTextStartsWithTheNumber) {
  EXPECT_EQ("111:" + std::string(std::strerror(ECONNREFUSED)), RtErrorText(ECONNREFUSED));
  errno = EAGAIN;
  EXPECT_EQ(EAGAIN, RtGetLastError());
}

TEST(RtUtilities, ReverseCaseInsensitiveSearch) {
  const char* text = "xABcab";
  // Of the two matches, at offsets 1 and 4, the last one wins.
  EXPECT_EQ(text + 4, RtStrRCaseStr(text, "ab"));
  EXPECT_EQ(text + 1, RtStrRCaseStr(text, "AbC"));
  EXPECT_EQ(text, RtStrRCaseStr(text, "xabcab"));
  EXPECT_EQ(nullptr, RtStrRCaseStr(text, "xabcabx"));
  EXPECT_EQ(nullptr, RtStrRCaseStr(text, ""));
  EXPECT_EQ(nullptr, RtStrRCaseStr(nullptr, "a"));
  EXPECT_EQ(nullptr, RtStrRCaseStr(text, "q"));
}

TEST(RtUtilities, TrimRemovesOnlySpacesAndKeepsAllSpaceTexts) {
  const struct {
    const char* input;
    const char* left;
    const char* right;
  } cases[] = {
      {"  a ", "a ", "  a"}, {"   ", "   ", "   "}, {"", "", ""}, {"\ta\t", "\ta\t", "\ta\t"}, {"a b", "a b", "a b"},
  };
  for (const auto& c : cases) {
    CRtString left = c.input;
    TrimLeft(left);
    EXPECT_EQ(c.left, left) << '"' << c.input << '"';
    CRtString right = c.input;
    TrimRight(right);
    EXPECT_EQ(c.right, right) << '"' << c.input << '"';
  }
}

TEST(RtUtilities, LocalHostIpIsTheFirstAddressOfTheHostName) {
  char name[256] = {};
  // The last byte is left out so that the zero filled in above still ends the name.
  ASSERT_EQ(0, ::gethostname(name, sizeof(name) - 1));
  hostent* entry = ::gethostbyname(name);
  // Stays 0 when the host name gives no IPv4 address, and the function must then give 0 too.
  uint32_t expected = 0;
  if (entry && entry->h_addrtype == AF_INET && entry->h_addr_list[0]) std::memcpy(&expected, entry->h_addr_list[0], 4);
  EXPECT_EQ(expected, RtGetLocalHostIp());
}
