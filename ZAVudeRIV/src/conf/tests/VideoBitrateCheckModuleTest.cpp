// The video kit's network check on the virtual clock: the bitrate counts with several videos,
// the delivery rates' tips with one.
#include "ZAVudeRIV/src/conf/core/confcontrol/VideoBitrateCheckModule.h"

#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/VideoBitrateCheckModuleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/VideoUIModuleConfig.h"
#include "ZAVudeRIV/src/conf/tests/VideoKitFakes.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace video_network_check_test {

// The Show callback is noted as "unstable" because it comes after poor seconds, and the Dismiss
// callback as "stable".
struct NetTips : VideoBitrateCheckModuleDelegate {
  void VideoBitrateCheckModuleDelegate_ShowNetStable() override { tips.push_back("unstable"); }
  void VideoBitrateCheckModuleDelegate_DismissNetStable() override { tips.push_back("stable"); }
  std::vector<std::string> tips;
};

class VideoBitrateCheckModuleTest : public ::testing::Test {
 protected:
  VideoBitrateCheckModuleTest() {
    check.setVideoUIModuleConfig(&config);
    check.setVideoBitrateCheckDelegate(&tips);
  }
  // The timer is stopped and the queue drained here, while the conference, the config and the tips
  // that the check points to still exist.
  ~VideoBitrateCheckModuleTest() override {
    check.stopNetCheck();
    oskit::MainQueue::runUntilIdle();
  }

  // Declared first, so the virtual clock is in place before the other members and outlives them;
  // the check comes last because it takes the conference's address.
  oskit::VirtualClockScope clock;
  video_kit_test::RecordingVideoContext conference;
  VideoUIModuleConfig config;
  NetTips tips;
  VideoBitrateCheckModule check{&conference};
};

// The two steps of 4999 ms and 1 ms pin the first report to exactly 5 s.
TEST_F(VideoBitrateCheckModuleTest, WithSeveralVideosTheCountsGoToTheEngineEverySecondFromFiveSecondsOn) {
  check.startNetCheck();
  oskit::MainQueue::advanceBy(4999);
  EXPECT_EQ(conference.Take(), std::vector<std::string>{});
  oskit::MainQueue::advanceBy(1);
  EXPECT_EQ(conference.Take(), std::vector<std::string>{"check 8 2 30 8 2 16 8"});
  // The new counts show up at the next tick without a restart, so the module has to read the
  // config each time instead of keeping a copy.
  config.confAutoAdjustBitrateConfig
      .adjustBitrateConfig_downDropStaticCount_downContinousNoDropStaticsCount_upStaticCount_upDropStaticCount_upContinousNoDropStaticsCount_stepBitrate(
          1, 2, 3, 4, 5, 6, 7);
  oskit::MainQueue::advanceBy(1000);
  EXPECT_EQ(conference.Take(), std::vector<std::string>{"check 1 2 3 4 5 6 7"});
  config.confAutoAdjustBitrateConfig.setStepBitrate(16);
  oskit::MainQueue::advanceBy(1000);
  EXPECT_EQ(conference.Take(), std::vector<std::string>{"check 1 2 3 4 5 6 16"});
  // Starting again waits 5 s anew; stopping ends it.
  check.startNetCheck();
  // A one-second timer left over from the first start would have reported within these 4 s.
  oskit::MainQueue::advanceBy(4000);
  EXPECT_EQ(conference.Take(), std::vector<std::string>{});
  check.stopNetCheck();
  oskit::MainQueue::advanceBy(10000);
  EXPECT_EQ(conference.Take(), std::vector<std::string>{});
}

// The rows are consecutive seconds and build on each other, so they cannot be reordered.
TEST_F(VideoBitrateCheckModuleTest, WithOneVideoTheSecondPoorSecondWarnsAndTheSecondGoodOneDismisses) {
  config.supportMuiltVideos = false;
  check.startNetCheck();
  oskit::MainQueue::advanceBy(5000);
  struct Second {
    int64_t up, down;
    std::vector<std::string> tips;
  };
  // Two seconds with 79 down give the warning. Two seconds at 81/81 dismiss it, and the good count
  // then starts anew: the next two good seconds dismiss again although no new warning was given.
  const Second seconds[] = {
      {100, 79, {}},
      {100, 79, {"unstable"}},
      {70, 100, {}},   // the warning is given once
      {80, 100, {}},   // exactly 80 changes nothing
      {81, 81, {}},
      {81, 81, {"stable"}},
      {90, 90, {}},
      {90, 90, {"stable"}},
  };
  for (const Second& second : seconds) {
    SCOPED_TRACE(std::to_string(second.up) + "/" + std::to_string(second.down));
    conference.up = second.up;
    conference.down = second.down;
    oskit::MainQueue::advanceBy(1000);
    // The exchange empties the list, so each row is compared with the tips of its own second.
    EXPECT_EQ(std::exchange(tips.tips, {}), second.tips);
  }
  // With one video the module sends no bitrate counts to the engine at all.
  EXPECT_EQ(conference.Take(), std::vector<std::string>{});
}

}  // namespace video_network_check_test
