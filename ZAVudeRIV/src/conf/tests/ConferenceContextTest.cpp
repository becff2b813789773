// The conference context over a recording engine: start-up and shutdown, the heartbeat on the
// virtual clock, joining and leaving with the meeting's annotation engine, the wrappers and the
// operations only a meeting's leaders may use.
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/view/CAntThumbnail.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfConfigContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBEDUDelegate.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfDelegate.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingConfBusiness.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace conference_context_test {

using Calls = std::vector<std::string>;

// The context with the recording engine in place of the real one; each release is counted.
class RecordedContext : public ConferenceContext {
 public:
  // Keeps only a reference, so the engine has to outlive the context, whose destructor still calls
  // it during shutdown.
  explicit RecordedContext(RecordingConfBusiness& aEngine) : engine_(aEngine) {}
  // The factories are this class's own, so it releases before its part is gone.
  ~RecordedContext() override { shutdown(); }

  bool engineMissing = false;
  int enginesReleased = 0;
  int antsReleased = 0;
  std::string antMadeWith;

 protected:
  // Returning null here is how a test plays a failed creation of the engine.
  ITbConfBusiness* createConfBusiness() override { return engineMissing ? nullptr : &engine_; }
  // The engine belongs to the test, so a release is only counted and nothing is deleted.
  void releaseConfBusiness(ITbConfBusiness*) override { ++enginesReleased; }
  // Unlike the conference engine, this one is made anew on each call and is deleted again in
  // releaseAntBusiness. The recorded text joins handle, uid and name, as in "77 5 me".
  CTBAntBusiness* createAntBusiness(uint32_t aHandle, uint16_t aUid, const char* aName) override {
    antMadeWith = std::to_string(aHandle) + " " + std::to_string(aUid) + " " + aName;
    return new CTBAntBusiness(std::make_unique<RecordingAntDataTree>(), aUid, aName);
  }
  void releaseAntBusiness(CTBAntBusiness* aEngine) override {
    ++antsReleased;
    delete aEngine;
  }

 private:
  RecordingConfBusiness& engine_;
};

// Keeps the result codes in the order they arrive, so a test sees both whether and how often the
// event got through.
struct JoinedReceiver : TBConfDelegate {
  void TbConfSink_OnMeetingJoined_WithRejoin(uint32_t aResult, bool) override {
    results.push_back(aResult);
  }
  std::vector<uint32_t> results;
};

class ConferenceContextTest : public ::testing::Test {
 protected:
  // Started as the conference module starts it, for the given has-host setting.
  void Start(bool aHasHost = false) {
    // Has to be set before the start-up, which reads the setting and passes it to the engine's
    // Init.
    registry.confConfigContext().setHasHost(aHasHost);
    ASSERT_EQ(context.confInit_WithConfContext(false, &registry), 0);
  }

  oskit::VirtualClockScope clock;
  RecordingConfBusiness engine;
  // Declared after the engine, so its destructor shuts down while the engine still exists.
  RecordedContext context{engine};
  ConfContext registry{std::make_unique<ConferenceContext>(nullptr)};
};

TEST_F(ConferenceContextTest, StartUpRegistersTheSinkAndPassesTheHostSettingAndShutdownUndoesItOnce) {
  // Each setting gets an engine and a context of its own, so the call lists and release counts
  // start from nothing.
  for (const bool hasHost : {false, true}) {
    RecordingConfBusiness started;
    RecordedContext own{started};
    registry.confConfigContext().setHasHost(hasHost);
    ASSERT_EQ(own.confInit_WithConfContext(true, &registry), 0);
    ASSERT_NE(own.confSink(), nullptr);
    EXPECT_EQ(started.GetSink(), own.confSink());
    // All three receivers are registered before Init, whose last number is the host setting.
    EXPECT_EQ(started.Take(), (Calls{"SetSink", "SetMobileMediaEvHandler", "SetEduEvHandler",
                                     std::string("Init 1 1 3 ") + (hasHost ? "1" : "0")}));
    // A second start-up would lose the first engine.
    EXPECT_EQ(own.confInit_WithConfContext(false, &registry), -1);

    EXPECT_EQ(own.shutdown(), 0);
    // A repeated shutdown also reports success but adds nothing to the calls or to the release
    // count below.
    EXPECT_EQ(own.shutdown(), 0);
    // The receivers are taken away before UnInit and Terminate, so the engine cannot call into a
    // sink that is about to go.
    EXPECT_EQ(started.Take(),
              (Calls{"SetSink null", "SetMobileMediaEvHandler null", "SetEduEvHandler null", "UnInit", "Terminate"}));
    EXPECT_EQ(own.enginesReleased, 1);
    EXPECT_EQ(own.confSink(), nullptr);
    EXPECT_EQ(own.getConfBsl(), nullptr);
  }
}

TEST_F(ConferenceContextTest, WithoutAnEngineStartUpFailsAndEveryOperationIsHarmless) {
  // Set before the start-up, because that is when the context asks for its engine.
  context.engineMissing = true;
  EXPECT_EQ(context.confInit_WithConfContext(false, &registry), -1);
  EXPECT_EQ(context.joinWithMeetingConfig("{}"), 0u);
  context.confInitMedia();
  context.antInitWithTbrPlayer_WitchConfHandle(false, 1);
  context.leaveConf(true);
  context.heartBeat();
  EXPECT_FALSE(context.controlAllAudio());
  // With no engine to count anything, the rate reads as a full 100 while the bitrate reads as 0.
  EXPECT_EQ(context.upRate(), 100);
  EXPECT_EQ(context.upBitrate(), 0);
  EXPECT_EQ(context.logWsdl(), "");
  // No list at all, which differs from an empty one: there is no annotation engine to ask.
  EXPECT_EQ(context.antDocList(), std::nullopt);
  EXPECT_EQ(context.shutdown(), 0);
  // Nothing was created, so shutdown has nothing to release even though it returns 0.
  EXPECT_EQ(context.enginesReleased, 0);
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(ConferenceContextTest, ReceiversAreRegisteredWithTheSinkOnceThereIsOne) {
  struct Classroom : TBEDUDelegate {} classroom;
  JoinedReceiver early, receiver;
  // There is no sink before the start-up, and the context does not keep the receiver for later: it
  // gets nothing from the event after Start.
  context.setConfSink(&early);
  Start();
  context.confSink()->TbConfSink_OnMeetingJoined(3, false);
  EXPECT_TRUE(early.results.empty());

  context.setConfSink(&receiver);
  context.setEDUSink(&classroom);
  context.confSink()->TbConfSink_OnMeetingJoined(3, false);
  EXPECT_EQ(receiver.results, std::vector<uint32_t>{3});
  EXPECT_EQ(context.confSink()->eduSink(), &classroom);
  // A null receiver ends the registration, so the result 4 below reaches nobody and the list keeps
  // its single 3.
  context.setConfSink(nullptr);
  context.confSink()->TbConfSink_OnMeetingJoined(4, false);
  EXPECT_EQ(receiver.results, std::vector<uint32_t>{3});
}

TEST_F(ConferenceContextTest, TheHeartbeatRunsTheDataChecksTenTimesASecondAndDeliversTheQueuedEvents) {
  Start();
  JoinedReceiver receiver;
  context.setConfSink(&receiver);
  // Drops the calls made by the start-up, so the checks below see only what the heartbeat causes.
  engine.Take();
  // The engine holds this event back until a beat, so the receiver can get it only through the
  // heartbeat.
  engine.queued.push_back([](ITbConfBusinessSink& aSink) { aSink.TbConfSink_OnMeetingJoined(0, false); });

  context.startHeartbeat();
  EXPECT_TRUE(context.isHeartbeatRunning());
  // One millisecond short of the 100 ms period nothing may have run; the next one brings the first
  // beat.
  oskit::MainQueue::advanceBy(99);
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(receiver.results.empty());
  oskit::MainQueue::advanceBy(1);
  EXPECT_EQ(engine.Take(), (Calls{"HeartBeat", "CheckConfData"}));
  EXPECT_EQ(receiver.results, std::vector<uint32_t>{0});
  // The sink follows the event itself as well as passing it on: a join with result 0 puts it in
  // the conference.
  EXPECT_TRUE(context.confSink()->isInConference());

  // Started again, it still beats once per period.
  context.startHeartbeat();
  oskit::MainQueue::advanceBy(1000);
  // 1000 ms hold 10 beats of two calls each, which makes 20. A second timer left running beside
  // the first would make 40.
  EXPECT_EQ(engine.Take().size(), 20u);

  context.stopHeartbeat();
  // Stopping a heartbeat that is already stopped has no effect.
  context.stopHeartbeat();
  EXPECT_FALSE(context.isHeartbeatRunning());
  oskit::MainQueue::advanceBy(1000);
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(ConferenceContextTest, AMeetingIsJoinedWithItsDevicesAndAnnotationEngineAndLeftReleasingItOnce) {
  Start();
  engine.Take();
  EXPECT_EQ(context.joinWithMeetingConfig(R"({"meeting":1})"), 77u);
  context.confInitMedia();
  // Uses the handle that the join returned; uid and name come from the conference engine, as the
  // text checked below shows.
  context.antInitWithTbrPlayer_WitchConfHandle(true, 77);
  context.confRegister();
  // The audio kind is set before the join itself, and the devices follow once the media are
  // initialised. Making the annotation engine leaves no call in this list.
  EXPECT_EQ(engine.Take(), (Calls{"SetMobileAudioKind 103", R"(JoinMeetingWithConfig 4 {"meeting":1})",
                                  "SetAudioDevice 1", "SetSpeakerDevice 1", "SetVideoDevice 1 1 0", "Register"}));
  EXPECT_EQ(context.antMadeWith, "77 5 me");
  ASSERT_NE(context.antBsl(), nullptr);
  // The annotation engine reaches the sink: the meeting's shown page goes through the engine.
  ASSERT_TRUE(context.antDocList().has_value());

  context.reJoin();
  context.leaveConf(true);
  EXPECT_EQ(engine.Take(), (Calls{"OnReJoinMeeting", "Leave 1"}));
  // Leaving also releases the annotation engine, and from then on there is no document list.
  EXPECT_EQ(context.antBsl(), nullptr);
  EXPECT_EQ(context.antsReleased, 1);
  EXPECT_EQ(context.antDocList(), std::nullopt);

  // A second leave still reaches the conference engine but finds no annotation engine, so the
  // release count stays at 1.
  context.leaveConf(false);
  EXPECT_EQ(engine.Take(), (Calls{"Leave 0"}));
  EXPECT_EQ(context.antsReleased, 1);
}

TEST_F(ConferenceContextTest, ShutdownInTheMiddleOfAMeetingReleasesHeartbeatAnnotationEngineSinkAndEngineOnce) {
  {
    RecordingConfBusiness meeting;
    RecordedContext own{meeting};
    ASSERT_EQ(own.confInit_WithConfContext(false, &registry), 0);
    own.startHeartbeat();
    own.antInitWithTbrPlayer_WitchConfHandle(false, 9);
    // A rejoin makes the annotation engine anew; the first goes then.
    own.antInitWithTbrPlayer_WitchConfHandle(false, 9);
    // The replaced engine is released at once, not saved up until shutdown.
    EXPECT_EQ(own.antsReleased, 1);

    own.shutdown();
    EXPECT_FALSE(own.isHeartbeatRunning());
    // Two annotation engines were made and two released, while the conference engine was released
    // once.
    EXPECT_EQ(own.antsReleased, 2);
    EXPECT_EQ(own.enginesReleased, 1);
    // Removes the calls of the shutdown itself, so a call after this could come only from a
    // heartbeat still running.
    meeting.Take();
    oskit::MainQueue::advanceBy(500);
    EXPECT_TRUE(meeting.calls.empty());
  }
  {
    // Released by its end alone.
    RecordingConfBusiness meeting;
    auto own = std::make_unique<RecordedContext>(meeting);
    ASSERT_EQ(own->confInit_WithConfContext(false, &registry), 0);
    own->startHeartbeat();
    own->antInitWithTbrPlayer_WitchConfHandle(false, 9);
    // The destructor has to do all of it without an explicit shutdown.
    own.reset();
    meeting.Take();
    // Long enough for five beats; a timer that outlived the context would run into a destroyed
    // object here.
    oskit::MainQueue::advanceBy(500);
    EXPECT_TRUE(meeting.calls.empty());
  }
}

// Who may do what: the engine's own record of the local user decides, not the screen.
TEST_F(ConferenceContextTest, LeadersOperationsFollowTheLocalUsersRoleAndSkipUnknownUsers) {
  Start();
  // Of the rights in the second argument, 0x1 is the one to speak and 0x2 the one to send video.
  // User 30 has neither, 31 has both, and 32 may only speak. No user 99 is added, so 99 stands for
  // nobody.
  engine.AddUser(30, 0);
  engine.AddUser(31, 0x1 | 0x2);
  engine.AddUser(32, 0x1);
  enum Role { kParticipant, kHost, kPresenter, kAssistant };
  struct Case {
    const char* what;
    Role role;
    std::function<bool(ConferenceContext&)> operation;
    // The calls the engine must receive. An empty list means the operation is refused and has to
    // return false.
    Calls sent;
  };
  // The audio and video operations are toggles that look at the user's present right: audio is
  // granted with message 1 and withdrawn with 2, video with 3 and 4. The host may do everything
  // tried here; the presenter may pass on the presenter role but not the host's; the assistant may
  // only change rights of single users.
  const std::vector<Case> cases = {
      {"participant quits a user", kParticipant, [](auto& c) { return c.pleaseQuit(30); }, {}},
      {"host quits a user", kHost, [](auto& c) { return c.pleaseQuit(30); }, {"SendMsgToPeer 19 30 000"}},
      {"host quits nobody", kHost, [](auto& c) { return c.pleaseQuit(99); }, {}},
      {"presenter passes host", kPresenter, [](auto& c) { return c.changeHost(30); }, {}},
      {"host passes host", kHost, [](auto& c) { return c.changeHost(30); }, {"ChangeHost 30 1"}},
      {"participant passes presenter", kParticipant, [](auto& c) { return c.changePresenter(30); }, {}},
      {"presenter passes presenter", kPresenter, [](auto& c) { return c.changePresenter(30); }, {"SetPresenter 30"}},
      {"assistant passes presenter", kAssistant, [](auto& c) { return c.changePresenter(30); }, {}},
      {"assistant quits a user", kAssistant, [](auto& c) { return c.pleaseQuit(30); }, {}},
      {"host passes presenter to nobody", kHost, [](auto& c) { return c.changePresenter(99); }, {}},
      {"host grants audio", kHost, [](auto& c) { return c.enableAudio(30); }, {"SendMsgToPeer 1 30 000"}},
      {"host withdraws audio", kHost, [](auto& c) { return c.enableAudio(31); }, {"SendMsgToPeer 2 31 000"}},
      {"presenter grants video", kPresenter, [](auto& c) { return c.enableVideo(30); }, {"SendMsgToPeer 3 30 000"}},
      {"assistant withdraws video", kAssistant, [](auto& c) { return c.enableVideo(31); }, {"SendMsgToPeer 4 31 000"}},
      // The right to send video decides, whatever the right to speak.
      {"host grants a speaker video", kHost, [](auto& c) { return c.enableVideo(32); }, {"SendMsgToPeer 3 32 000"}},
      {"participant grants audio", kParticipant, [](auto& c) { return c.enableAudio(30); }, {}},
      {"host grants audio to nobody", kHost, [](auto& c) { return c.enableAudio(99); }, {}},
      {"presenter mutes all", kPresenter, [](auto& c) { return c.controlAllAudio(); }, {}},
      {"host mutes all", kHost, [](auto& c) { return c.controlAllAudio(); }, {"SendModifyGlobalPermission 1 0 1"}},
  };
  // Everyone's audio is on during the table, so the host's call turns it off. The check after the
  // loop clears the bit, and the same call then turns it on.
  engine.global.permission = 0x1;
  for (const Case& each : cases) {
    // All three marks are set anew for each case, so no role lasts into the next. The assistant is
    // known by a status bit rather than by a flag.
    engine.host = each.role == kHost;
    engine.presenter = each.role == kPresenter;
    engine.myStatus = each.role == kAssistant ? 0x8000 : 0;
    engine.Take();
    // The returned value must agree with what was sent: true exactly when the engine got a call.
    EXPECT_EQ(each.operation(context), !each.sent.empty()) << each.what;
    EXPECT_EQ(engine.Take(), each.sent) << each.what;
  }
  // With everyone's audio off, the host turns it on.
  engine.host = true;
  engine.global.permission = 0;
  EXPECT_TRUE(context.controlAllAudio());
  EXPECT_EQ(engine.Take(), (Calls{"SendModifyGlobalPermission 0 1 1"}));
}

TEST_F(ConferenceContextTest, WrappersReadTheEnginesCountersRecordsAndTexts) {
  Start();
  struct Rate {
    uint32_t first, second;
    int64_t percent;
  };
  // The percentage is the share of the first counter in the sum: 30 and 10 give 30 * 100 / 40 =
  // 75. A first counter of 0 gives 100 instead of 0.
  for (const Rate& rate : {Rate{1, 0, 100}, Rate{0, 9, 100}, Rate{30, 10, 75}, Rate{2, 2, 50}}) {
    engine.options[9] = rate.first;
    engine.options[10] = rate.second;
    EXPECT_EQ(context.upRate(), rate.percent) << rate.first << "/" << rate.second;
  }
  engine.options[9] = 12500;
  engine.options[7] = 250;
  // Bytes become kilobits: 12500 * 8 / 1000 = 100, and 250 * 8 / 1000 = 2 for the other direction.
  EXPECT_EQ(context.upBitrate(), 100);
  EXPECT_EQ(context.downBitrate(), 2);
  // Counted in 32 bits as the data exchange counts.
  engine.options[9] = 0x20000000 + 1000;
  // The product wraps at 32 bits: (0x20000000 + 1000) * 8 is 2^32 + 8000, of which 8000 remain,
  // and 8000 / 1000 = 8.
  EXPECT_EQ(context.upBitrate(), 8);

  EXPECT_EQ(context.logWsdl(), "log.example/ws?wsdl");
  EXPECT_EQ(context.eduGetRoomListUrl(), "http://rooms.example/list");
  // Only the lowest bit decides: 0x3 has it and 0x2 does not.
  engine.global.permission = 0x3;
  EXPECT_TRUE(context.globalOption());
  engine.global.permission = 0x2;
  EXPECT_FALSE(context.globalOption());

  EXPECT_FALSE(context.isVideoEnable());
  ROSTER_VIDEO_STATUS_EX camera;
  camera.channel_id = 1;
  camera.status = 0x20;
  engine.me.vecVideo.push_back(camera);
  // A camera in the list is not enough. Status 0x20 alone reads as disabled, and adding 0x400
  // enables it.
  EXPECT_FALSE(context.isVideoEnable());
  engine.me.vecVideo.back().status = 0x20 | 0x400;
  EXPECT_TRUE(context.isVideoEnable());
}

TEST_F(ConferenceContextTest, WhiteboardSnapshotsStandForTheirPagesAndAreDeletedOnce) {
  Start();
  context.antInitWithTbrPlayer_WitchConfHandle(false, 1);
  ASSERT_NE(context.antBsl(), nullptr);
  // The annotation engine was made with this same uid, so its local user becomes the presenter and
  // may add the page.
  context.antBsl()->SetPresenter(engine.myUid);
  context.antBsl()->SetAntPermission(1);
  ASSERT_EQ(context.addWhiteboardPage(), 0);
  const auto pages = context.antPageListWithModule_DocID(2, CTBAntBusiness::kWhiteboardDoc);
  ASSERT_TRUE(pages.has_value());
  ASSERT_EQ(pages->size(), 1u);
  const int64_t pageId = pages->front()->pageId();

  const auto folder = std::filesystem::temp_directory_path() / "context-snapshots";
  std::filesystem::create_directories(folder);
  const std::string kept = (folder / "kept.jpg").string(), other = (folder / "other.jpg").string();
  // Plain text instead of a picture is enough here, as the test follows only paths and whether the
  // files exist.
  std::ofstream(kept) << "jpeg";
  std::ofstream(other) << "jpeg";
  // The first entry names a page that does not exist. It must not touch the real page, but its
  // file is still remembered for deletion.
  context.getImageFromWhiteBoard({{CTBAntBusiness::kWhiteboardDoc, pageId + 1, other},
                                  {CTBAntBusiness::kWhiteboardDoc, pageId, kept}});
  EXPECT_EQ(context.antPageListWithModule_DocID(2, CTBAntBusiness::kWhiteboardDoc)->front()->filePath(), kept);
  const auto docs = context.antDocList();
  ASSERT_TRUE(docs.has_value());
  ASSERT_EQ(docs->size(), 1u);
  // The document shows the snapshot of its only page as its own picture.
  EXPECT_EQ(docs->front()->filePath(), kept);

  // Deletes every file handed over, including the one that matched no page, and takes the path off
  // the page again.
  context.delLocalWBImage();
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_EQ(context.antPageListWithModule_DocID(2, CTBAntBusiness::kWhiteboardDoc)->front()->filePath(), "");
  // Nothing is left to delete: a file of that name made since stays.
  std::ofstream(kept) << "new";
  context.delLocalWBImage();
  EXPECT_TRUE(std::filesystem::exists(kept));
  std::filesystem::remove_all(folder);
}

}  // namespace conference_context_test
