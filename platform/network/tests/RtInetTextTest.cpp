/*
 * Compares RtInetNtop and RtInetPton with the C library's inet_ntop and inet_pton, which act as
 * the reference. Hand-picked texts cover the edges of the notation, and random addresses with many
 * zero bytes cover the rest. The generators have fixed seeds, so a failing round comes back on the
 * next run.
 */
#include "platform/network/RtInetText.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "LogTestSupport.h"
#include "platform/network/RtLog.h"

namespace {
std::string OurText(const unsigned char* bytes) {
  char buffer[64];
  // A null result becomes visible text, because building a std::string from a null pointer is
  // undefined.
  const char* text = RtInetNtop(AF_INET6, bytes, buffer, sizeof(buffer));
  return text ? text : "(null)";
}

std::string GlibcText(const unsigned char* bytes) {
  char buffer[64];
  return inet_ntop(AF_INET6, bytes, buffer, sizeof(buffer));
}
}  // namespace

TEST(RtInetNtop, WritesTheShortestFormLikeGlibc) {
  // The samples include a lone zero group, two zero runs of equal length, runs at either end, and
  // addresses whose last four bytes may be written as dotted IPv4.
  const char* samples[] = {"::", "::1", "1::", "2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1", "1:0:2:3:4:5:6:7",
                           "::ffff:1.2.3.4", "::1.2.3.4", "::0.0.1.2", "0:0:0:0:0:fffe:1.2.3.4", "fe80::1:2",
                           "1:2:3:4:5:6:7:8", "::ffff:0:0"};
  for (const char* sample : samples) {
    unsigned char bytes[16];
    ASSERT_EQ(1, inet_pton(AF_INET6, sample, bytes)) << sample;
    EXPECT_EQ(GlibcText(bytes), OurText(bytes)) << sample;
  }
  // Groups 2-3 and 5-6 are zero runs of the same length; the first one is shortened and the second
  // is written out.
  unsigned char bytes[16];
  inet_pton(AF_INET6, "2001:db8:0:0:1:0:0:1", bytes);
  EXPECT_EQ("2001:db8::1:0:0:1", OurText(bytes));

  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    for (int group = 0; group < 8; ++group) {
      // About two groups in three are zero, so runs of different lengths and positions come up
      // often.
      unsigned value = random() % 3 == 0 ? random() & 0xffff : 0;
      // High byte first, the network order in which both functions expect the address.
      bytes[2 * group] = static_cast<unsigned char>(value >> 8);
      bytes[2 * group + 1] = static_cast<unsigned char>(value);
    }
    // Bytes 10 and 11 form group 5. When groups 0 to 4 happen to be zero, this makes an
    // IPv4-mapped address, ::ffff:a.b.c.d.
    if (round % 5 == 0) bytes[10] = bytes[11] = 0xff;
    ASSERT_EQ(GlibcText(bytes), OurText(bytes));
  }
}

TEST(RtInetNtop, RefusesBuffersTooSmallAndUnknownFamilies) {
  LogSandbox box;
  unsigned char v4[4] = {192, 168, 100, 200};
  char buffer[64];
  // The text has 15 characters and needs a 16th byte for the terminator, so a size of 16 is just
  // enough and 15 fails with ENOSPC.
  EXPECT_STREQ("192.168.100.200", RtInetNtop(AF_INET, v4, buffer, 16));
  errno = 0;
  EXPECT_EQ(nullptr, RtInetNtop4(v4, buffer, 15));
  EXPECT_EQ(ENOSPC, errno);
  unsigned char v6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // Same limit for IPv6: "2001:db8::1" is 11 characters plus the terminator.
  EXPECT_STREQ("2001:db8::1", RtInetNtop(AF_INET6, v6, buffer, 12));
  errno = 0;
  EXPECT_EQ(nullptr, RtInetNtop(AF_INET6, v6, buffer, 11));
  EXPECT_EQ(ENOSPC, errno);
  // An unknown family counts as a failed assertion in both directions. RtInetPton then returns -1,
  // which differs from the 0 for malformed text.
  uint64_t asserts = RtGetAssertFailedCount();
  EXPECT_EQ(nullptr, RtInetNtop(AF_UNIX, v4, buffer, sizeof(buffer)));
  EXPECT_EQ(-1, RtInetPton(AF_UNIX, "1.2.3.4", buffer));
  EXPECT_EQ(asserts + 2, RtGetAssertFailedCount());
}

TEST(RtInetPton, AcceptsAndRejectsTextsLikeGlibc) {
  const char* texts[] = {
      "1.2.3.4", "255.255.255.255", "0.0.0.0", "1.2.3.04", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", " 1.2.3.4",
      "1..2.3", "0001.2.3.4", "1.2.3.", "", "a.b.c.d", "::", "::1", "1::", ":1::", "1::2::3", "1:2:3:4:5:6:7:8",
      "1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7::", "::1:2:3:4:5:6:7", "1:2:3:4:5:6:7:8::", "::1:2:3:4:5:6:7:8",
      "12345::", "ABCD:ef01::", "::ffff:1.2.3.4", "::1.2.3.4", "1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:7:1.2.3.4",
      "1:2:3:4:5:1.2.3.4", "::ffff:1.2.3.04", "::1.2.3.4:5", "1:", ":", ":::", "1::2:", "g::", "1.2.3.4::",
      "::1.2.3", "fe80::1%eth0", "0:0:0:0:0:0:0:0", "1::2:3:4:5:6:7", "1::2:3:4:5:6:7:8"};
  for (const char* text : texts) {
    for (int family : {AF_INET, AF_INET6}) {
      unsigned char ours[16];
      unsigned char theirs[16];
      // The same filler in both buffers lets the comparison of 16 bytes also cover what is left
      // untouched: the bytes behind an IPv4 address, and the output after a rejected text.
      std::memset(ours, 0xaa, sizeof(ours));
      std::memset(theirs, 0xaa, sizeof(theirs));
      int expected = inet_pton(family, text, theirs);
      EXPECT_EQ(expected, RtInetPton(family, text, ours)) << text << " family " << family;
      EXPECT_EQ(0, std::memcmp(ours, theirs, sizeof(ours))) << text << " family " << family;
    }
  }
}

TEST(RtInetPton, ReadsBackEveryTextGlibcWrites) {
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    unsigned char bytes[16];
    // Three bytes in four are zero, so the written texts often contain "::".
    for (unsigned char& byte : bytes) byte = random() % 4 == 0 ? static_cast<unsigned char>(random()) : 0;
    char text[64];
    inet_ntop(AF_INET6, bytes, text, sizeof(text));
    unsigned char back[16];
    ASSERT_EQ(1, RtInetPton(AF_INET6, text, back)) << text;
    ASSERT_EQ(0, std::memcmp(bytes, back, 16)) << text;
  }
}
