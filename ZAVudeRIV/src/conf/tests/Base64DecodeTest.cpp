/*
 * Checks which bytes Base64Decode() yields for whole, padded, cut and broken text.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/Base64Decode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(Base64DecodeTest, StopsAtPaddingOrAForeignCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"YWJj", "abc"}, {"YWI=", "ab"}, {"YW", "a"}, {"YW*j", "a"}, {"Y", ""}, {"", ""},
      {"5byg5LiJ", "\xE5\xBC\xA0\xE4\xB8\x89"}, {"+/+/", "\xFB\xFF\xBF"}, {"YWJjZA==x", "abcd"},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(Base64Decode(text.data(), text.size()), bytes) << text;
  // The length wins over the text, so the second group is ignored; a null pointer yields nothing
  // even with length 4.
  EXPECT_EQ(Base64Decode("YWJjZGVm", 4), "abc");
  EXPECT_EQ(Base64Decode(nullptr, 4), "");
}

}  // namespace
