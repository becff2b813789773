// The multi-video context: the view operations' answers, subscriptions through background and
// foreground, the own frames' headers, and the share or scanner view of single-video mode.
#include "ZAVudeRIV/src/conf/core/video/module/NewMuiltVideoContext.h"

#include <functional>
#include <memory>

#include "ZAVudeRIV/src/conf/core/video/module/VideoDelegate.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoViewManager.h"
#include "ZAVudeRIV/src/conf/sdk/impl/VideoUIModuleConfig.h"
#include "ZAVudeRIV/src/conf/tests/VideoKitFixture.h"

namespace video_context_test {

using namespace video_kit_test;

// Turns the delegate's calls into text lines in the order they arrive, so a test can compare a
// whole sequence at once.
struct ContextEvents : VideoDelegate {
  void VideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) override {
    lines.push_back("open " + std::to_string(aUser->uid) + ":" + std::to_string(aChannel));
  }
  void VideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) override {
    lines.push_back("close " + std::to_string(aUser->uid) + ":" + std::to_string(aChannel));
  }
  void VideoDelegate_addVideoView(const std::shared_ptr<VideoSupportView>& aView) override {
    lines.push_back("add " + std::to_string(aView->uid()) + ":" + std::to_string(aView->channelID()) + " type" +
                    std::to_string(aView->mediaDataType()));
  }
  void VideoDelegate_removeVideoView(const std::shared_ptr<VideoSupportView>&) override { lines.push_back("remove"); }
  // Hands out the lines and leaves the list empty, so each check sees just what happened since the
  // one before.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  std::vector<std::string> lines;
};

class NewMuiltVideoContextTest : public VideoKitFixture {
 protected:
  // The configuration and the delegate are set before initModule, so the module starts with both
  // in place.
  NewMuiltVideoContextTest() {
    context.setVideoUIModuleConfig(&config);
    context.setVideoDelegate(&events);
    context.initModule();
  }
  // The encoder is reached through the shared Glue() and not owned by the context, so it is
  // stopped here before the module is shut down and cannot run on into the next test.
  ~NewMuiltVideoContextTest() override {
    Glue().stopEncodeVideo(1);
    context.unInitModule();
  }

  // One encoded frame from the engine's capture channel.
  void Encoded(bool aKey) {
    const uint8_t frame[5] = {0, 0, 0, 1, 0x65};
    // The frame enters through the sink, as captured data would, with the configuration the glue
    // holds at that moment. The time 1234 and the five bytes are looked for again in the sent
    // header and payload.
    calls->sink->OnVideoCaptureData(Glue().captureVideoConfigure(), aKey, 1234, frame, sizeof frame);
  }

  // The context is given pointers to config and events. Members are destroyed in reverse order, so
  // these two must stay declared before it to outlive it.
  VideoUIModuleConfig config;
  ContextEvents events;
  NewMuiltVideoContext context{&conference, TBUIVideoModel::shareInstance()};
};

// The steps form one story: each answer depends on the state the earlier steps left, so they
// cannot be reordered or run alone.
TEST_F(NewMuiltVideoContextTest, ViewOperationsAnswerWhatTheVideoAllowsNow) {
  struct Step {
    const char* what;
    std::function<uint64_t()> call;
    // A 0 means done. The other numbers have a meaning only together with the call: 3 is "not
    // enabled" when binding but "not played" when stopping or pausing.
    uint64_t expected;
  };
  // The event has no result of its own, so a 0 is returned to let it stand as a step in the table.
  const auto enable = [&](int64_t aChannel) {
    context.OnUserVideoEnabled_DevType_WithChannel(User(9), 2, aChannel);
    return uint64_t{0};
  };
  const auto disable = [&](int64_t aChannel) {
    context.OnUserVideoDisabled_DevType_WithChannel(User(9), 2, aChannel);
    return uint64_t{0};
  };
  const Step steps[] = {
      {"bind without parent", [&] { return context.bindVideoView_Channel_ParentView(9, 1, nullptr); }, 1},
      {"bind before enabled", [&] { return context.bindVideoView_Channel_ParentView(9, 1, parent); }, 3},
      {"play unbound", [&] { return context.playVideo_Channel(9, 1); }, 4},
      {"enable 1 and 2", [&] { return enable(1) + enable(2); }, 0},
      {"bind", [&] { return context.bindVideoView_Channel_ParentView(9, 1, parent); }, 0},
      {"bind elsewhere", [&] { return context.bindVideoView_Channel_ParentView(9, 1, otherParent); }, 2},
      {"stop unplayed", [&] { return context.stopVideo_Channel(9, 1); }, 3},
      {"pause unplayed", [&] { return context.pauseVideo_Channel(9, 1); }, 3},
      {"play", [&] { return context.playVideo_Channel(9, 1); }, 0},
      {"play again", [&] { return context.playVideo_Channel(9, 1); }, 5},
      {"unbind while playing", [&] { return context.unbindVideoView_Channel(9, 1); }, 5},
      {"resume playing", [&] { return context.resumeVideo_Channel(9, 1); }, 5},
      {"pause", [&] { return context.pauseVideo_Channel(9, 1); }, 0},
      {"pause again", [&] { return context.pauseVideo_Channel(9, 1); }, 6},
      {"resume", [&] { return context.resumeVideo_Channel(9, 1); }, 0},
      {"disable while playing", [&] { return disable(1); }, 0},
      {"still played", [&] { return uint64_t(context.subscribleVideoCount()); }, 1},
      {"bind 2", [&] { return context.bindVideoView_Channel_ParentView(9, 2, parent); }, 0},
      {"disable 2", [&] { return disable(2); }, 0},
      {"play disabled", [&] { return context.playVideo_Channel(9, 2); }, 5},
      {"stop", [&] { return context.stopVideo_Channel(9, 1); }, 0},
      {"unbind", [&] { return context.unbindVideoView_Channel(9, 1); }, 0},
      {"unbind again", [&] { return context.unbindVideoView_Channel(9, 1); }, 4},
  };
  // The calls run here, not while the table is built. A failed step is reported by its name and
  // the later ones still run.
  for (const Step& step : steps) EXPECT_EQ(step.call(), step.expected) << step.what;

  // Binding, playing and pausing leave no line here; just the enabling and disabling of the two
  // videos reach the delegate.
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"open 9:1", "open 9:2", "close 9:1", "close 9:2"}));
  // Play and resume each subscribe, and pause unsubscribes. Disabling and then stopping the video
  // give one more unsubscribe between them, not two. Video 2 was never played, so it is missing
  // here.
  EXPECT_EQ(conference.Take(), (std::vector<std::string>{"subscribe 9:1 dev2", "unsubscribe 9:1", "subscribe 9:1 dev2",
                                                         "unsubscribe 9:1"}));
  // One create and one destroy for the whole story: pausing and resuming kept number 1 and its
  // window.
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"create 1", "window 1 view", "window 1 none", "destroy 1"}));
  // The attempt to bind the video to a second parent was refused with 2 and left no view behind.
  EXPECT_EQ(otherParent->subviews().size(), 0u);
  EXPECT_EQ(parent->subviews().size(), 1u);  // only video 2's view is left
}

// Frames get the numbers 1 and 2, then 3 after encoding was stopped and started again, and 1 after
// a second initModule. Stopping therefore keeps the counter and initialising the module resets it.
TEST_F(NewMuiltVideoContextTest, OwnFramesAreNumberedAcrossEncodingRestartsFromOneAfterEachStart) {
  EXPECT_FALSE(context.encodeVideo(true));  // no local view yet
  EXPECT_EQ(context.bindLocalVideoView(parent), 0u);
  context.OnMyVideoEnabled_WithChanel(0, 1);
  // The flag in the configuration follows the encoding: set once the own video runs and cleared
  // when it is disabled.
  EXPECT_TRUE(config.confOperation() & VideoUIModuleConfig::kOperationSendingVideo);
  Encoded(true);
  Encoded(false);
  context.OnMyVideoDisable_WithChanel(0, 1);
  EXPECT_FALSE(config.confOperation() & VideoUIModuleConfig::kOperationSendingVideo);
  Encoded(false);  // after the stop: not sent
  context.OnMyVideoEnabled_WithChanel(0, 1);
  // The answer is 2 although the view does move, so a caller must not read it as "nothing
  // changed".
  EXPECT_EQ(context.bindLocalVideoView(otherParent), 2u);  // moved; encoding is not started again
  Encoded(true);
  context.OnMyVideoDisable_WithChanel(0, 1);
  context.initModule();
  context.OnMyVideoEnabled_WithChanel(0, 1);
  Encoded(false);

  std::vector<uint32_t> indexes;
  for (const VideoStreamHeader& header : conference.sentHeaders) indexes.push_back(header.frameIndex);
  // The frame that came after the stop used up no number, otherwise the third entry would be 4.
  EXPECT_EQ(indexes, (std::vector<uint32_t>{1, 2, 3, 1}));
  const VideoStreamHeader& first = conference.sentHeaders.front();
  EXPECT_EQ(first.frameType, 0);
  EXPECT_EQ(first.subType, 1);
  EXPECT_TRUE(first.keyFrame);
  EXPECT_EQ(first.width, 640);
  EXPECT_EQ(first.height, 480);
  EXPECT_EQ(first.timeStamp, 1234u);
  EXPECT_EQ(first.payloadLength, 5u);
  EXPECT_EQ(conference.sentFrames.front(), (std::vector<uint8_t>{0, 0, 0, 1, 0x65}));
  const auto lines = calls->Take();
  // Three starts match the three times the video was enabled; moving the view to the other parent
  // added none.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "start capture 640x480 512"), 3);
  EXPECT_EQ(otherParent->subviews().size(), 1u);
  EXPECT_EQ(context.unbindLocalVideoView(), 0u);
  // A second unbind answers 4, the same number as for another participant's view that is no longer
  // bound.
  EXPECT_EQ(context.unbindLocalVideoView(), 4u);
}

// The second context shares the conference and the video model with the fixture's own, but it is
// the one that started the encoder, so its end has to stop it.
TEST_F(NewMuiltVideoContextTest, AContextThatGoesWhileEncodingStopsTheEncoderSendingThroughIt) {
  auto going = std::make_unique<NewMuiltVideoContext>(&conference, TBUIVideoModel::shareInstance());
  going->bindLocalVideoView(otherParent);
  going->OnMyVideoEnabled_WithChanel(0, 1);
  // An assertion that ends the test, because the checks below would pass without meaning if
  // nothing were being encoded.
  ASSERT_TRUE(Glue().isEncoding());
  // Drops the lines of the start, so the next Take shows just what the destruction caused.
  calls->Take();

  going.reset();
  EXPECT_FALSE(Glue().isEncoding());
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"stop capture 1"}));
  Encoded(true);  // a frame the engine still had under way reaches no one
  EXPECT_TRUE(conference.sentHeaders.empty());
}

// While the poll flag is set, the enable and disable events leave the encoder as it is. The send
// permission alone switches it on and off.
TEST_F(NewMuiltVideoContextTest, WhileTheHostPollsOnlyHisSendPermissionStartsAndStopsTheOwnVideo) {
  context.bindLocalVideoView(parent);
  // The flag has to be set before the enable event, which would otherwise start the encoder at
  // once, as in the numbering test.
  config.modifySelfConfOperationWithAdd_WithRemove(VideoUIModuleConfig::kOperationHostVideoPoll, 0);
  context.OnMyVideoEnabled_WithChanel(0, 1);
  EXPECT_FALSE(Glue().isEncoding());
  context.TbConfMobileMediaEv_OnVideoSendUid_ChannelID_SendData(7, 1, true);
  EXPECT_TRUE(Glue().isEncoding());
  context.OnMyVideoDisable_WithChanel(0, 1);
  EXPECT_TRUE(Glue().isEncoding());
  context.TbConfMobileMediaEv_OnVideoSendUid_ChannelID_SendData(7, 1, false);
  EXPECT_FALSE(Glue().isEncoding());
  context.unbindLocalVideoView();
}

// Channel 1 is playing and channel 2 is paused when the application goes to the background, so the
// two take different ways there and back.
TEST_F(NewMuiltVideoContextTest, TheBackgroundClosesEverySubscriptionAndTheForegroundReopensPausedOnesToo) {
  for (int64_t channel : {1, 2}) {
    context.OnUserVideoEnabled_DevType_WithChannel(User(9), 0, channel);
    context.bindVideoView_Channel_ParentView(9, channel, parent);
    context.playVideo_Channel(9, channel);
  }
  context.pauseVideo_Channel(9, 2);
  // The calls made while setting up are dropped here, so the lists below begin with the
  // background.
  conference.Take();
  calls->Take();

  context.ApplicationDidEnterBackground();
  // Channel 2 does not appear because its pause had already ended the subscription.
  EXPECT_EQ(conference.Take(), (std::vector<std::string>{"unsubscribe 9:1"}));
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"window 1 none", "destroy 1"}));
  // The call answers 0 as if it had worked, but the empty list below shows that no subscription
  // was made.
  EXPECT_EQ(context.resumeVideo_Channel(9, 1), 0u);  // nothing happens in the background
  EXPECT_EQ(conference.Take(), std::vector<std::string>{});

  context.ApplicationWillEnterForeground();
  EXPECT_EQ(conference.Take(), (std::vector<std::string>{"subscribe 9:1 dev0", "subscribe 9:2 dev0"}));
  // Channel 1 lost number 1 in the background and gets a new one, 3. Channel 2 kept its number 2
  // through the pause, so just its window is set again.
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"create 3", "window 3 view", "window 2 view"}));
  for (const ConfVideoInfo& info : context.subscribleVideos()) EXPECT_TRUE(info.subscibe) << info.channelID;
}

// The view left by one step is the starting point of the next. The first row finds no view and
// adds none, while the fourth has the same input and removes the one that exists.
TEST_F(NewMuiltVideoContextTest, TheShareViewFollowsThePresentersModuleUnlessTheShareIsAnnotated) {
  struct Step {
    int8_t module;
    bool annotating;
    std::vector<std::string> events;
    uint64_t viewType;  // 0: no view
  };
  const Step steps[] = {
      {3, true, {}, 0},
      {3, false, {"add 0:0 type2"}, 2},
      {12, false, {}, 3},  // the same view now shows the scanner
      {3, true, {"remove"}, 0},
      {12, false, {"add 1:1 type3"}, 3},
      {1, false, {"remove"}, 0},
  };
  for (const Step& step : steps) {
    // An int8_t would be printed as a character, so it is turned into a number for the message.
    SCOPED_TRACE(int(step.module));
    TBSYNCINFO info;
    info.nModuleType = step.module;
    // The old information is empty in each step, so the outcome rests on the new module, the
    // annotation flag and the view the context already holds.
    context.TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(info, {}, step.annotating);
    EXPECT_EQ(events.Take(), step.events);
    const auto view = context.asVidePlayView();
    // A missing view is read as 0, the value the table uses for "no view".
    EXPECT_EQ(view ? view->mediaDataType() : 0u, step.viewType);
  }

  // Playback of the share goes to the share view while there is one.
  TBSYNCINFO share;
  // The last step of the table removed the view, so a share has to begin again before playback has
  // somewhere to go.
  share.nModuleType = 3;
  context.TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(share, {}, false);
  calls->Take();
  context.TbAntSink_OnAsAntStartPlayVideo();
  context.TbAntSink_OnAsAntStopPlayVideo();
  // Starting playback creates number 1 and gives it the view's window. Stopping takes the window
  // away before destroying it.
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"create 1", "window 1 view", "window 1 none", "destroy 1"}));
}

}  // namespace video_context_test
