/*
 * Runs a table of JSON replies through WebReplyCode and compares the code read, or its absence,
 * with the one expected.
 */
#include "ZULPro/common/WebReplyCode.h"

#include <gtest/gtest.h>

#include "oskit/foundation/JsonText.h"

namespace {

TEST(WebReplyCodeTest, ReadsTheCodeAsTheServerGivesItAndNothingElse)
{
    const struct {
        const char* reply;
        std::optional<std::int64_t> code;
    } cases[] = {
        {R"({"err_code": 0})", 0},
        {R"({"err_code": 403})", 403},
        {R"({"err_code": " 7 apples"})", 7},
        {R"({"err_code": 2.0})", 2},
        {R"({"err_code": 18446744073709551615})", INT64_MAX},
        {R"({"err_code": -1e18})", -1000000000000000000},
        {R"({"err_code": 0.5})", std::nullopt},
        {R"({"err_code": 1e300})", std::nullopt},
        {R"({"err_code": [0]})", std::nullopt},
        {R"({"err_code": null})", std::nullopt},
        {R"({"code": 0})", std::nullopt},
        {R"([{"err_code": 0}])", std::nullopt},
        {R"("err_code")", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebReplyCode::errorCodeOf(*oskit::JsonText::parse(c.reply)), c.code) << c.reply;
    }
}

}  // namespace
