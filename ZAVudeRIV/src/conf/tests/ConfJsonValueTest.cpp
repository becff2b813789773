// Command values as numbers and texts: every spelling a command may use, and numbers beyond the
// integer range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJsonValue.h"
#include "oskit/foundation/JsonText.h"

namespace {

// Fractions are cut toward zero, so -2.9 gives -2. Numbers too large for the type stop at its
// limits, whether written as 1e19 or as a long string of digits. The exception is
// 18446744073709551615, which fits an unsigned 64-bit integer and keeps its bits, coming out as
// -1. Arrays and null count as 0.
TEST(ConfJsonValueTest, IntegerValueOfEachSpellingAndOfNumbersBeyondTheRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* value;
    int64_t expected;
  };
  const Case cases[] = {
      {"42", 42},          {"\"42\"", 42},     {"2.9", 2},          {"-2.9", -2},  {"true", 1},
      {"1e300", kMax},     {"-1e300", kMin},   {"1e19", kMax},      {"[1]", 0},    {"null", 0},
      {"\"99999999999999999999\"", kMax},      {"18446744073709551615", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Json::Value command = oskit::JsonText::parse(std::string(R"({"talkMode":)") + c.value + "}").value();
    EXPECT_EQ(ConfJsonValue::integerValue(command, "talkMode"), c.expected);
  }
}

TEST(ConfJsonValueTest, TextValueOfANumberIsItsDecimalText) {
  struct Case {
    const char* value;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"\"4100\"", "4100"},  {"4100", "4100"}, {"4100.0", "4100"}, {"-7", "-7"},
      {"18446744073709551615", "18446744073709551615"}, {"1e19", "10000000000000000000"},
      {"1.5", std::nullopt},   {"true", std::nullopt}, {"{}", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Json::Value command = oskit::JsonText::parse(std::string(R"({"meetingId":)") + c.value + "}").value();
    EXPECT_EQ(ConfJsonValue::textValue(command, "meetingId"), c.expected);
  }
}

}  // namespace
