/*
 * Checks the Init, Update, Final sequence of the MD5 code against known digests and against the
 * md5sum tool. The same input is fed in pieces of different sizes, and the digest must not depend
 * on how it was divided.
 */
#include "platform/network/RtMD5.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "ToolRunner.h"

namespace {
std::string Hex(const unsigned char* digest) {
  // 32 hex digits and a terminator. Each snprintf writes two digits and a terminator, which the
  // next round overwrites.
  char text[33];
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return text;
}

// Feeds the input in pieces of the given size, so that buffering across calls is exercised.
std::string Md5(const std::string& input, size_t piece) {
  RtMD5Context context;
  RtMD5Init(&context);
  // Empty input skips the loop, so RtMD5Final follows RtMD5Init directly.
  for (size_t at = 0; at < input.size(); at += piece) {
    size_t n = std::min(piece, input.size() - at);
    RtMD5Update(&context, reinterpret_cast<const unsigned char*>(input.data()) + at, n);
  }
  RtMD5Final(&context);
  return Hex(context.digest);
}
}  // namespace

TEST(RtMD5, MatchesTheRfcTestSuite) {
  const std::pair<const char*, const char*> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [input, digest] : suite) {
    EXPECT_EQ(digest, Md5(input, 1000)) << input;
    EXPECT_EQ(digest, Md5(input, 7)) << input;
  }
}

TEST(RtMD5, MatchesMd5sumOnRandomBuffers) {
  // Padding takes at least 9 bytes: 55 + 9 fills one 64-byte block, while 56 needs a second. 119
  // and 120 are the same edge one block later.
  for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 4096u, 100003u}) {
    std::string bytes = RandomBytes(static_cast<unsigned>(length), length);
    // md5sum prints a file name behind the digest, so only the first 32 characters count.
    std::string expected = RunTool("md5sum", bytes).substr(0, 32);
    ASSERT_EQ(32u, expected.size());
    // Pieces of 64 match the block size; pieces of 13 leave a partly filled buffer between calls.
    EXPECT_EQ(expected, Md5(bytes, 64)) << length;
    EXPECT_EQ(expected, Md5(bytes, 13)) << length;
  }
}
