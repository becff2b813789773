// The publish time the history shows, read from the seconds the server sends.
#include <gtest/gtest.h>

#include <regex>

#include "ZULPro/view/PublicAccount/PublicHistoryController.h"

namespace {

TEST(PublicHistoryTime, SecondsShowAsADateAndTimesPastAnyDateShowNothing)
{
    // 1700000000 seconds is 2023-11-14 22:13:20 in UTC, so the local date is the 14th or the 15th
    // depending on the machine's time zone. The half second does not show.
    const std::string shown = PublicHistoryController::getTimeWithSeconds("1700000000.5");
    EXPECT_TRUE(std::regex_match(shown, std::regex(R"(2023-11-1[45] \d\d:\d\d:\d\d)"))) << shown;
    EXPECT_TRUE(std::regex_match(PublicHistoryController::getTimeWithSeconds("nonsense"),
                                 std::regex(R"(19(69-12-31|70-01-01) \d\d:\d\d:\d\d)")))
        << "what is no number reads as 0";
    // 1e400 is beyond what a double can hold, and 9300000000000000 seconds make 9.3e18
    // milliseconds, more than a signed 64-bit number's 9.22e18.
    for (const char* hostile : {"1e300", "-1e300", "1e400", "9300000000000000"}) {
        EXPECT_EQ(PublicHistoryController::getTimeWithSeconds(hostile), "") << hostile;
    }
}

}  // namespace
