// The video kit: its size and bitrate tables, the capture configuration it pushes, the camera
// state it reports, its tips, its JSON switches and the rotation it follows.
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModuleKitImpl.h"

#include "ZAVudeRIV/src/conf/core/video/module/NewMuiltVideoContext.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoViewResult.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"
#include "ZAVudeRIV/src/conf/sdk/impl/VideoUIModuleConfig.h"
#include "ZAVudeRIV/src/conf/tests/VideoKitFixture.h"
#include "oskit/foundation/LogCapture.h"

namespace video_module_kit_test {

using namespace video_kit_test;

// The kit is not made in a SetUp, because the sizes it starts with depend on how the phone is held
// at that moment.
class TBUIVideoModuleKitImplTest : public VideoKitFixture {
 protected:
  // Call Landscape() first when a test needs lying sizes; otherwise the kit starts standing, at
  // 480 wide. The delegates are set before initModule, and the last line discards whatever
  // starting up pushed.
  void Start() {
    kit = TBUIVideoModuleKitImpl::initWithContext(&conference);
    kit->setTbUIVideoDelegate(&receiver);
    kit->setBitrateDelegate(&receiver);
    kit->setTbVideoViewOutPutDelegate(&receiver);
    kit->initModule();
    Pushed();
  }
  // The kit is shut down and released here, while the receiver and the base fixture's conference
  // still exist. It is null in a test that never called Start().
  ~TBUIVideoModuleKitImplTest() override {
    if (kit) kit->unInitModule();
    kit.reset();
  }
  // What the kit pushed to the running encoder since the last look: "w x h bitrate rotation".
  std::vector<std::string> Pushed() {
    // The list of updates is guarded by this mutex, so reading and clearing happen under one lock
    // and no update is lost between them.
    std::lock_guard<std::mutex> lock(calls->mutex);
    std::vector<std::string> pushed;
    for (const _CapVideoConfigure& config : calls->updates)
      pushed.push_back(std::to_string(config.Width) + "x" + std::to_string(config.Height) + " " +
                       std::to_string(config.BitRate) + " " + std::to_string(config.Rotation));
    calls->updates.clear();
    return pushed;
  }

  VideoKitReceiver receiver;
  std::unique_ptr<TBUIVideoModuleKitImpl> kit;
};

TEST_F(TBUIVideoModuleKitImplTest, SizesAndBitratesComeFromTheTablesAndStandWithTheScreen) {
  using Kit = TBUIVideoModuleKitImpl;
  struct Row {
    uint64_t type;
    std::pair<uint64_t, uint64_t> landscape;
    uint64_t kbps;
  };
  // One type number is looked up in two separate tables. Only types 1 and 2 have a size, and types
  // 1 to 5 have a bitrate: type 4 gives 256 but no size. Types 0 and 6 give nothing in either.
  const Row rows[] = {{0, {0, 0}, 0},       {1, {352, 288}, 128}, {2, {640, 480}, 128},
                      {3, {0, 0}, 128},     {4, {0, 0}, 256},     {5, {0, 0}, 512},
                      {6, {0, 0}, 0}};
  Landscape();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(Kit::p_getResolutionWith(row.type), row.landscape);
    EXPECT_EQ(Kit::p_getBitrateWith(row.type), row.kbps);
    // A size of zero is shared by several types, so it cannot be traced back to one and is left
    // out.
    if (row.landscape.first) {
      EXPECT_EQ(Kit::p_getResolutionTypeWith(row.landscape.first, row.landscape.second), row.type);
      // Either way round, a size gives the same type: 352x288 and 288x352 are both type 1.
      EXPECT_EQ(Kit::p_getResolutionTypeWith(row.landscape.second, row.landscape.first), row.type);
    }
  }
  // A size outside the table gives type 0.
  EXPECT_EQ(Kit::p_getResolutionTypeWith(640, 360), 0u);
  ResetPhone();
  EXPECT_EQ(Kit::p_getResolutionWith(1), (std::pair<uint64_t, uint64_t>{288, 352}));
}

TEST_F(TBUIVideoModuleKitImplTest, TheCaptureConfigurationIsPushedOnlyWhenItChangesAndABitrateOfNothingClosesTheCamera) {
  Landscape();
  Start();
  // This is a reference to the live configuration, so the later checks read its current values
  // without fetching it again.
  const _CapVideoConfigure& config = *Glue().captureVideoConfigure();
  EXPECT_EQ(config.Width, 640);
  EXPECT_EQ(config.BitRate, 512);

  // Size type 1 is 352x288 and bitrate type 4 is 256, which makes the text below.
  kit->setVideoCaputreConfig_BitrateType(1, 4);
  EXPECT_EQ(Pushed(), std::vector<std::string>{"352x288 256 0"});
  kit->setVideoCaputreConfig_BitrateType(1, 4);
  EXPECT_EQ(Pushed(), std::vector<std::string>{});

  // Bitrate type 6 comes out as 0, so the camera is stopped and nothing is pushed. The stored
  // configuration no longer holds 352x288 at 256 but reads 640x480 at 512.
  kit->setVideoCaputreConfig_BitrateType(2, 6);
  EXPECT_EQ(Pushed(), std::vector<std::string>{});
  EXPECT_EQ(config.Width, 640);
  EXPECT_EQ(config.Height, 480);
  EXPECT_EQ(config.BitRate, 512);
  EXPECT_EQ(conference.Take(), std::vector<std::string>{"stopVideo"});
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"tip 3"});

  // Standing, the sizes turn; the media manager's request is turned likewise.
  ResetPhone();
  kit->setVideoCaputreConfig_BitrateType(1, 4);
  EXPECT_EQ(Pushed(), std::vector<std::string>{"288x352 256 0"});
  // The request for 640x480 is stored and pushed as 480x640 because the phone stands, while the
  // delegate hears the numbers as they were asked for.
  kit->TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(128, 640, 480);
  EXPECT_EQ(Pushed(), std::vector<std::string>{"480x640 128 0"});
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"up 128 640x480"});
}

TEST_F(TBUIVideoModuleKitImplTest, TheOwnCameraIsReportedOpenOrClosedOnceByTheDecidingStatusBit) {
  Start();
  // Reports name the camera as user:channel, so "7:1" is the own user's channel 1.
  conference.self.uid = 7;
  struct Step {
    uint64_t oldStatus, newStatus;
    std::vector<std::string> expected;
  };
  // The rows build on each other, since the kit remembers what it last reported. Bit 0x20 alone
  // says nothing, and either 0x200 or 0x400 appearing opens the camera. When both change, 0x400
  // decides: from 0x400 to 0x200 the camera is reported off although 0x200 is now set.
  const Step steps[] = {
      {0x000, 0x020, {}},
      {0x000, 0x200, {"camera on 7:1"}},
      {0x200, 0x600, {}},  // already open
      {0x600, 0x000, {"camera off 7:1"}},
      {0x200, 0x400, {"camera on 7:1"}},  // both changed: the enabled bit decides
      {0x400, 0x200, {"camera off 7:1"}},
      {0x000, 0x200, {"camera on 7:1"}},
      {0x000, 0x200, {}},  // the same news again
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.oldStatus) + "->" + std::to_string(step.newStatus));
    kit->OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(0, 1, step.oldStatus, step.newStatus);
    EXPECT_EQ(receiver.Take(), step.expected);
  }
}

// A peer's camera turned on and off reaches the video area each time, and a camera that is off
// cannot be given a view.
TEST_F(TBUIVideoModuleKitImplTest, APeersCameraTurnedOnAndOffIsOfferedAndWithdrawnEachTime) {
  Start();
  const auto peer = User(9);
  kit->OnUserVideoEnabled_DevType_WithChannel(peer, 0, 1);
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"open 9:1"});
  kit->OnUserVideoDisabled_DevType_WithChannel(peer, 0, 1);
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"close 9:1"});
  // Turning the camera off drops its stream, so binding a view to it has to fail instead of
  // leaving an empty pane.
  EXPECT_EQ(kit->bindVideoView_Channel_ParentView(9, 1, parent), uint64_t{kVideoViewNotFound});

  kit->OnUserVideoEnabled_DevType_WithChannel(peer, 0, 1);
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"open 9:1"});
  EXPECT_EQ(kit->bindVideoView_Channel_ParentView(9, 1, parent), uint64_t{kVideoViewDone});
}

// The live meeting's split panes fill their pane with a peer's picture (turned a quarter when it
// stands the other way): the scale type asked of the kit reaches the renderer of the pane.
TEST_F(TBUIVideoModuleKitImplTest, TheScaleTypeAskedForAPeersPaneReachesItsRenderer) {
  Start();
  kit->OnUserVideoEnabled_DevType_WithChannel(User(9), 0, 1);
  // The order matters: the camera must be on before a view is bound, and the view bound before it
  // plays.
  ASSERT_EQ(kit->bindVideoView_Channel_ParentView(9, 1, parent), uint64_t{kVideoViewDone});
  ASSERT_EQ(kit->playVideo_Channel(9, 1), uint64_t{kVideoViewDone});
  ASSERT_EQ(parent->subviews().size(), 1u);
  const auto pane = std::dynamic_pointer_cast<VideoSupportView>(parent->subviews()[0]);
  ASSERT_TRUE(pane);
  const auto player = std::dynamic_pointer_cast<VideoPlayView>(pane->videoPlayView());
  ASSERT_TRUE(player);
  // Fit is the starting mode, so both values set below are real changes.
  EXPECT_EQ(player->playRender().displayModel(), PlayerRender::kDisplayModelFit);

  for (const uint64_t scale : {PlayerRender::kDisplayModelFillQuarterTurn, PlayerRender::kDisplayModelFill}) {
    kit->setScaleType_Channel_ScaleType(9, 1, scale);
    EXPECT_EQ(player->playRender().displayModel(), scale);
  }
}

TEST_F(TBUIVideoModuleKitImplTest, TipsTellOfAPoorNetworkOfARefusalAndOfMute) {
  Start();
  struct Alert {
    uint64_t stream, screenMode;
    bool tip;
  };
  // The limit depends on the screen mode: 45 is too little in mode 1 but enough in mode 4, where
  // 39 is too little.
  for (const Alert& alert : {Alert{45, 1, true}, Alert{45, 4, false}, Alert{39, 4, true}, Alert{50, 2, false}}) {
    kit->TbConfMobileMediaEv_OnDownStreamAlertWithStream_WithScreenMode(alert.stream, alert.screenMode);
    EXPECT_EQ(receiver.Take(), alert.tip ? std::vector<std::string>{"tip 1"} : std::vector<std::string>{})
        << alert.stream << " in mode " << alert.screenMode;
  }
  kit->TbConfSink_OnMyVideoReqRejectByHost_WithChanel_WithMaxChanel(1, 2);
  kit->VideoBitrateCheckModuleDelegate_ShowNetStable();
  kit->VideoBitrateCheckModuleDelegate_DismissNetStable();
  // Tip 4 is the host's refusal. The network notice raises the same tip 1 as a weak stream, and
  // tip 2 withdraws it.
  EXPECT_EQ(receiver.Take(), (std::vector<std::string>{"tip 4", "tip 1", "tip 2"}));

  // Muted unless the conference enabled the own camera (device type 0).
  EXPECT_TRUE(kit->videoInputDeviceMute());
  ROSTER_VIDEO_STATUS_EX camera;
  camera.dev_type = 0;
  camera.status = 0x420;
  conference.self.vecVideo = {camera};
  EXPECT_FALSE(kit->videoInputDeviceMute());
  // The setter sends a request to the conference: false asks for video and true stops it.
  kit->setVideoInputDeviceMute(false);
  kit->setVideoInputDeviceMute(true);
  EXPECT_EQ(conference.Take(), (std::vector<std::string>{"reqVideo", "stopVideo"}));
}

TEST_F(TBUIVideoModuleKitImplTest, TheJsonSwitchesChooseSingleVideoModeWithItsShareViewAndSkipUnknownKeys) {
  Start();
  kit->TbConfSink_OnUserJoined_DisplayName(User(9), "nine");
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"joined 9 nine"});
  TBSYNCINFO share;
  share.nModuleType = 3;
  // The same share is announced before and after the switch to single video mode; here it must add
  // no view.
  kit->TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(share, {}, false);
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{});

  oskit::LogCapture log;
  // The unknown key "colour" is logged and passed over without spoiling the two known ones, and a
  // switch that is not named keeps its value.
  kit->setVideoModuleConfig(R"({"supportMuiltVideos":false,"showDisplayname":true,"colour":true})");
  EXPECT_FALSE(kit->videoConfigure().isSupportMuiltVideos());
  EXPECT_TRUE(kit->videoConfigure().showDisplayName);
  EXPECT_FALSE(kit->videoConfigure().monitorOriention);
  const auto lines = log.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "_parsonJson,key:colour"), lines.end());

  kit->TbConfSink_OnUserJoined_DisplayName(User(10), "ten");
  // User 9 joined before the switch and was counted. User 10 came after it, so the count stays at
  // 1.
  EXPECT_EQ(kit->muiltVideoContext().joinUserCount(), 1);
  kit->TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(share, {}, false);
  EXPECT_EQ(receiver.Take(), std::vector<std::string>{"add view 2"});

  // The host's polling sets and clears its own-operation bit.
  kit->TbConfMobileMediaEv_OnHostVideoPollStatus(true);
  EXPECT_TRUE(kit->videoConfigure().isHostVideoPoll());
  kit->TbConfMobileMediaEv_OnHostVideoPollStatus(false);
  // Ending the poll clears just its own bit, and the other bits, 0xC0, stay set.
  EXPECT_EQ(kit->videoConfigure().confOperation(), 0xC0u);
}

TEST_F(TBUIVideoModuleKitImplTest, WithOrientationFollowedTheSentPictureTurnsWithThePhoneAndTheCamera) {
  using oskit::device::UIDeviceOrientation;
  Start();
  auto& device = oskit::device::UIDevice::currentDevice();
  device.setOrientation(UIDeviceOrientation::landscapeLeft);
  // Sending the switch makes the kit read the phone's position at once, so no tick is needed for
  // this first turn.
  kit->setVideoModuleConfig(R"({"bIsMonitorOriention":true})");
  EXPECT_EQ(Pushed(), std::vector<std::string>{"480x640 512 90"});
  // Lying face up says nothing about the turn, so the rotation stays at 90 and nothing is pushed.
  device.setOrientation(UIDeviceOrientation::faceUp);
  kit->setVideoModuleConfig(R"({"bIsMonitorOriention":true})");
  EXPECT_EQ(Pushed(), std::vector<std::string>{});

  // With the back camera the turn is the other way.
  kit->switchCamera();
  ASSERT_FALSE(Glue().isCapturerCameraPositionFront());
  // The position is set again because the phone was left face up above.
  device.setOrientation(UIDeviceOrientation::landscapeLeft);
  kit->setVideoModuleConfig(R"({"bIsMonitorOriention":true})");
  EXPECT_EQ(Pushed(), std::vector<std::string>{"480x640 512 -90"});

  // Gravity along the phone's x axis: the tick takes the newest sample, turned for the back
  // camera, and empties the samples once it acted.
  oskit::device::CMMotionManager::pushGravity(1, 0, 0);
  // Running the queue delivers the sample to the kit, which stores it as text without acting on it
  // yet.
  oskit::MainQueue::runUntilIdle();
  ASSERT_EQ(kit->agreeArray(), std::vector<std::string>{"-90"});
  // The stored "-90" becomes 90 for the back camera. That differs from the -90 pushed before, so
  // the configuration goes out again.
  oskit::MainQueue::advanceBy(TBUIVideoModuleKitImpl::kOrientationTickMillis);
  EXPECT_EQ(Pushed(), std::vector<std::string>{"480x640 512 90"});
  EXPECT_TRUE(kit->agreeArray().empty());
  oskit::device::CMMotionManager::pushGravity(0, -1, 0);  // standing: no turn
  oskit::MainQueue::advanceBy(TBUIVideoModuleKitImpl::kOrientationTickMillis);
  EXPECT_EQ(Pushed(), std::vector<std::string>{"480x640 512 0"});

  // Not followed any more: back to upright.
  kit->setVideoModuleConfig(R"({"bIsMonitorOriention":false})");
  // The last sample already brought the rotation to 0, so going back to upright changes nothing
  // and is not pushed.
  EXPECT_EQ(Pushed(), std::vector<std::string>{});
}

TEST_F(TBUIVideoModuleKitImplTest, AJoinAfterTheScreenTurnedSetsTheCameraAgainAndStartsTheNetworkCheck) {
  Start();  // standing
  EXPECT_EQ(Glue().captureVideoConfigure()->Width, 480);
  // The calls made while starting are dropped, so the "source" entry below can only come from
  // joining.
  calls->Take();
  Landscape();
  // The kit was started standing, so joining finds the sizes out of date, pushes the turned ones
  // and sets the camera source again.
  kit->TbConfSink_OnMeetingJoined_DisplayName(7, "me");
  EXPECT_EQ(Pushed(), std::vector<std::string>{"640x480 512 0"});
  EXPECT_EQ(calls->Take(), std::vector<std::string>{"source 640x480"});
  // The network check comes 5000 ms after joining, not at once.
  oskit::MainQueue::advanceBy(5000);
  EXPECT_EQ(conference.Take(), std::vector<std::string>{"check 8 2 30 8 2 16 8"});
  // Leaving stops the check, so another 5000 ms bring no further request.
  kit->TbConfSink_OnMeetingLeft();
  oskit::MainQueue::advanceBy(5000);
  EXPECT_EQ(conference.Take(), std::vector<std::string>{});
}

}  // namespace video_module_kit_test
