/*
 * Compares the encoder with fixed vectors and with the base64 command line tool, an independent
 * implementation.
 */
#include "platform/network/RtBase64.h"

#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace {
CRtString Encode(const std::string& bytes) {
  // The old content shows that encoding replaces the text instead of appending to it.
  CRtString text = "stale";
  RtBase64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text);
  return text;
}
}  // namespace

TEST(RtBase64, MatchesTheRfcVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
  };
  for (const auto& [bytes, text] : vectors) EXPECT_EQ(text, Encode(bytes)) << bytes;
  // The explicit length keeps the leading zero byte, which would otherwise end the string.
  EXPECT_EQ("AP8=", Encode(std::string("\x00\xff", 2)));
}

TEST(RtBase64, MatchesCoreutilsOnRandomBuffers) {
  // The lengths leave remainders 0, 1 and 2 by three, covering each padding; -w 0 stops the tool
  // from breaking lines.
  for (size_t length : {1u, 2u, 3u, 57u, 58u, 1000u, 4099u}) {
    std::string bytes = RandomBytes(static_cast<unsigned>(length), length);
    std::string expected = RunTool("base64 -w 0", bytes);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, Encode(bytes)) << length;
  }
}
