/*
 * Checks how the settings module answers for the follow switch, the camera state and the video
 * quality. The follow tests set plain fields on a test engine, ask the module, and compare either
 * its answer or the call strings the engine recorded. The camera test leaves the engine alone and
 * watches a delegate that the module queries and informs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RoleEngine.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfSetModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"

namespace {

class SettingsQualityEar : public TBConfSetModuleDelegate {
 public:
  bool TBConfSetModuleDelegate_isCaptureRunning() override { return capturing; }
  void TBConfSetModuleDelegate_setVideoQuality(unsigned quality) override { qualities.push_back(quality); }
  bool capturing = false;
  std::vector<unsigned> qualities;
};

class ConfSetModuleTest : public ::testing::Test {
 protected:
  RoleEngine engine;
  // Declaration order matters: the context takes the engine's address and the module the
  // context's, so each must be built after the one it uses.
  ConferenceContext context{&engine};
  std::shared_ptr<ConfSetModule> module = ConfSetModule::initWithConfModule(&context);
};

TEST_F(ConfSetModuleTest, FollowSwitchIsEnabledByRoleAndSynchronisation) {
  struct Case {
    bool presenter, host, synchronised, enabled;
  };
  // A presenter gets a disabled switch in each row, even as host. Without the presenter role a
  // host has it enabled, and others only while the meeting is not synchronised.
  const Case cases[] = {
      {true, true, false, false},  {true, true, true, false},   {true, false, false, false},
      {false, true, true, true},   {false, true, false, true},  {false, false, false, true},
      {false, false, true, false},
  };
  for (const auto& each : cases) {
    engine.presenter = each.presenter;
    engine.host = each.host;
    engine.synchronised = each.synchronised;
    EXPECT_EQ(module->syncSwitchSetEnabled(), each.enabled)
        << "presenter " << each.presenter << " host " << each.host << " synchronised " << each.synchronised;
  }
}

TEST_F(ConfSetModuleTest, FollowChangeIsCheckedAgainstTheRolesNotTheSwitch) {
  engine.following = true;
  EXPECT_TRUE(module->syncSwitchSetOn());
  module->conferenceSyncTurnOnOff(false);
  EXPECT_EQ(engine.calls, std::vector<std::string>{"SetFollowStatus 0"});
  EXPECT_FALSE(module->syncSwitchSetOn());

  // A participant who is not host may not stop following a synchronised meeting, nor may the
  // presenter, even if a switch let the tap through.
  engine.calls.clear();
  engine.synchronised = true;
  module->conferenceSyncTurnOnOff(true);
  engine.synchronised = false;
  engine.presenter = true;
  module->conferenceSyncTurnOnOff(true);
  EXPECT_EQ(engine.calls, std::vector<std::string>{});

  // Synchronisation alone blocked this same call above; being host lifts that block.
  engine.presenter = false;
  engine.synchronised = true;
  engine.host = true;
  module->conferenceSyncTurnOnOff(true);
  EXPECT_EQ(engine.calls, std::vector<std::string>{"SetFollowStatus 1"});
}

TEST_F(ConfSetModuleTest, CameraStateAndQualityGoThroughTheDelegate) {
  // Without a delegate the camera counts as stopped and a quality goes nowhere.
  EXPECT_FALSE(module->cameraSegmentControlEnabled());
  module->setVideoQuality(2);

  auto ear = std::make_shared<SettingsQualityEar>();
  module->setDelegate(ear);
  EXPECT_FALSE(module->cameraSegmentControlEnabled());
  ear->capturing = true;
  EXPECT_TRUE(module->cameraSegmentControlEnabled());
  module->setVideoQuality(1);
  // Only the 1 arrives: the 2 sent before a delegate was set is dropped, not kept and delivered
  // later.
  EXPECT_EQ(ear->qualities, std::vector<unsigned>{1});
}

}  // namespace
