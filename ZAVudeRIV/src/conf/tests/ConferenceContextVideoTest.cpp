// The conference context's delivery rates, from the data exchange's counts of the last second.
#include <gtest/gtest.h>

#include <map>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

namespace conference_context_video_test {

// An engine whose data exchange answers the counts a test sets.
class CountingBusiness : public CTBConfBusiness {
 public:
  int GetSdempOption(int aOption, uint32_t* aOut, uint32_t) override {
    *aOut = counts[aOption];
    return 0;
  }
  std::map<int, uint32_t> counts;
};

TEST(ConferenceContextVideoTest, DeliveryRatesArePercentsOfWhatWentThroughAndAHundredWhileNothingIsKnown) {
  struct Row {
    uint32_t first, second;
    int64_t rate;
  };
  const Row rows[] = {
      {0, 0, 100},            {1, 50, 100},  // too little sent to tell
      {30, 10, 75},           {9, 1, 90},   {2, 0, 100},
      {2, 0xFFFFFFFEu, 100},  // the total wraps to nothing
  };
  CountingBusiness business;
  ConferenceContext context(&business);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.first) + "/" + std::to_string(row.second));
    business.counts = {{9, row.first}, {10, row.second}, {7, row.first}, {8, row.second}};
    EXPECT_EQ(context.upRate(), row.rate);
    EXPECT_EQ(context.downdRate(), row.rate);
  }
  business.counts = {{9, 30}, {10, 10}, {7, 9}, {8, 1}};
  EXPECT_EQ(context.upRate(), 75);
  EXPECT_EQ(context.downdRate(), 90);
  EXPECT_EQ(ConferenceContext(nullptr).upRate(), 100);
}

}  // namespace conference_context_video_test
