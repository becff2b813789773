/*
 * Drives ConfAudioModule through its public calls and checks what it asks of the voice engine,
 * what it logs and what it tells the interruption delegate. The fixture gives the module a
 * recording engine whose call list lives in the fixture. Audio session and device are process-wide
 * objects, so their state has to be reset between tests. Delays pass when a test advances the main
 * queue, and an expectation on engine calls covers what happened since the list was last drained.
 */
#include "ZAVudeRIV/src/conf/core/audio/ConfAudioModule.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/audio/AVAudioSessionInterruptionDelegate.h"
#include "ZAVudeRIV/src/conf/tests/RecordingTbVoe.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace audio_module_test {

using oskit::device::AVAudioSession;
using Calls = std::vector<std::string>;

// Keeps the callbacks in order of arrival; tests compare the whole list, so a repeated, missing or
// swapped callback fails.
struct InterruptionEvents : AVAudioSessionInterruptionDelegate {
  std::vector<std::string> events;
  void AVAudioSessionInterruption_beginInterruption() override { events.push_back("begin"); }
  void AVAudioSessionInterruption_endInterruption() override { events.push_back("end"); }
};

class ConfAudioModuleTest : public ::testing::Test {
 protected:
  // The module goes first, so that work still queued runs with it already destroyed; the session
  // and device are reset last, after nothing can change them any more. One test also calls this in
  // mid-run, so it has to leave the fixture ready for another makeModule.
  void TearDown() override {
    module.reset();
    oskit::MainQueue::runUntilIdle();
    AVAudioSession::sharedInstance().reset();
    oskit::device::UIDevice::currentDevice().reset();
  }

  // Tests that need another system version set it before this call, because the module may already
  // set the session category in here.
  void makeModule() {
    module = std::make_unique<ConfAudioModule>(
        [this](ITbVoeSink* aSink) { return std::make_unique<RecordingTbVoe>(aSink, voe); });
    module->initModule();
    module->observerAVAudioSessionInterruptionNotification();
    module->setAvAudioSessionInterrupDelegate(&interruptions);
  }

  // Hands over the calls so far and starts a new list. The clear is needed because a moved-from
  // vector has no guaranteed content.
  Calls takeCalls() {
    Calls calls = std::move(voe->calls);
    voe->calls.clear();
    return calls;
  }

  // Compares whole lines, so an expected text must match to the last space and comma.
  bool logged(const std::string& aLine) {
    const auto lines = log.messages();
    return std::find(lines.begin(), lines.end(), aLine) != lines.end();
  }

  oskit::VirtualClockScope clock;
  oskit::LogCapture log;
  // Shared with the engine, so the calls can still be read after the module has destroyed it;
  // "released" is checked that way.
  std::shared_ptr<VoeCalls> voe = std::make_shared<VoeCalls>();
  InterruptionEvents interruptions;
  std::unique_ptr<ConfAudioModule> module;
};

// User 1 gets engine channel 10, frees it and gets it back. User 7 comes while 10 is taken and
// gets 11. When user 1 stops again, user 9 inherits 10: four successful starts, two channels
// created. A uid of zero or less gives -1 and never reaches the engine.
TEST_F(ConfAudioModuleTest, PlayChannelsAreReusedAfterTheirUserStops) {
  makeModule();
  EXPECT_EQ(module->startPlayWithUid(0), -1);
  EXPECT_EQ(module->startPlayWithUid(-4), -1);
  EXPECT_TRUE(logged("startPlayWithUid, uid <= 0"));
  EXPECT_EQ(takeCalls(), Calls{});

  EXPECT_EQ(module->startPlayWithUid(1), 1);
  module->stopPlayWithUid(1);
  EXPECT_EQ(module->startPlayWithUid(1), 1);
  EXPECT_EQ(module->startPlayWithUid(7), 1);
  module->stopPlayWithUid(1);
  EXPECT_EQ(module->startPlayWithUid(9), 1);  // takes user 1's free channel
  EXPECT_EQ(takeCalls(), (Calls{"CreatePlayChannel 10", "StartPlay 10", "StopPlay 10", "StartPlay 10",
                                "CreatePlayChannel 11", "StartPlay 11", "StopPlay 10", "StartPlay 10"}));
  // Playing routes the session to the speaker.
  EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSession::AVAudioSessionCategoryPlayAndRecord);
  EXPECT_EQ(AVAudioSession::sharedInstance().categoryOptions(), AVAudioSession::AVAudioSessionCategoryOptionDefaultToSpeaker);

  // Channel 10 now belongs to user 9, so a late stop from user 1 must find nothing and leave user
  // 9 playing.
  module->stopPlayWithUid(1);
  EXPECT_TRUE(logged("stopPlayWithUid, can't find channel,uid 1,maybe stop"));
  EXPECT_EQ(takeCalls(), Calls{});
}

TEST_F(ConfAudioModuleTest, PacketsReachTheirUsersChannelAndOthersAreDropped) {
  makeModule();
  module->startPlayWithUid(3);
  module->startPlayWithUid(5);
  module->stopPlayWithUid(5);
  takeCalls();
  // A 12-byte RTP header followed by one byte of payload.
  const std::vector<uint8_t> packet{0x80, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0xAA};
  module->reveiceRTPPacketWithUid_WithData_WithLen(3, packet.data(), 13);
  // User 5 stopped; user 0 would otherwise match the free channel.
  module->reveiceRTPPacketWithUid_WithData_WithLen(5, packet.data(), 13);
  module->reveiceRTPPacketWithUid_WithData_WithLen(0, packet.data(), 13);
  EXPECT_EQ(takeCalls(), Calls{"ReveiceRTPPacket 10"});
  EXPECT_EQ(voe->received, std::vector<std::vector<uint8_t>>{packet});
  EXPECT_TRUE(logged("reveiceRTPPacketWithUid_WithData_WithLen discard, can't find channel,uid 5"));

  // With the packet above, user 3 has now received 400. Two progress lines for 400 packets show
  // that the log does not grow with each packet.
  for (int i = 1; i < 400; ++i) module->reveiceRTPPacketWithUid_WithData_WithLen(3, packet.data(), 13);
  const auto lines = log.messages();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("reveiceRTPPacketWithUid_WithData_WithLen , index", 0) == 0; }),
            2);
  EXPECT_TRUE(logged("reveiceRTPPacketWithUid_WithData_WithLen , index 400, uid 3"));
}

// The second start finds the user's channel and starts it again instead of taking another. Starts
// are not counted: after one stop the user has no channel, and the packet is dropped.
TEST_F(ConfAudioModuleTest, AUserStartedTwiceIsSilencedByOneStop) {
  makeModule();
  module->startPlayWithUid(5);
  module->startPlayWithUid(5);
  EXPECT_EQ(takeCalls(), (Calls{"CreatePlayChannel 10", "StartPlay 10", "StartPlay 10"}));
  module->stopPlayWithUid(5);
  const std::vector<uint8_t> packet{0x80, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0xAA};
  module->reveiceRTPPacketWithUid_WithData_WithLen(5, packet.data(), 13);
  EXPECT_EQ(takeCalls(), Calls{"StopPlay 10"});
}

// The refused request leaves the id -1, which is still passed to start and stop. User 4 must not
// inherit it from the freed entry, so the engine is asked again and gives 10.
TEST_F(ConfAudioModuleTest, AChannelTheEngineRefusedIsAskedForAgain) {
  makeModule();
  voe->refusedChannels = 1;
  module->startPlayWithUid(3);
  module->stopPlayWithUid(3);
  module->startPlayWithUid(4);
  EXPECT_EQ(takeCalls(), (Calls{"CreatePlayChannel refused", "StartPlay -1", "StopPlay -1", "CreatePlayChannel 10",
                                "StartPlay 10"}));
}

TEST_F(ConfAudioModuleTest, EchoControlFollowsTheHeadset) {
  auto& session = AVAudioSession::sharedInstance();
  makeModule();
  session.plugHeadset();
  std::vector<std::string> recorded;
  EXPECT_TRUE(module->startRecordWithCodec_recordDataCallback(2, [&](const uint8_t*, uint32_t) { recorded.push_back("packet"); }));
  EXPECT_TRUE(logged("startRecordWithCodec_recordDataCallback, HandsetPlugged In"));
  session.pullHeadset();
  session.plugHeadset();
  // The first "off" comes from plugging in before recording, the second from starting with the
  // headset in, and the last two from pulling and plugging again.
  EXPECT_EQ(takeCalls(), (Calls{"SetAecmMode off", "StartRecord 2 16", "SetAecmMode off", "SetAecmMode on", "SetAecmMode off"}));
  // The logged outputs are those of the route being left: Headphones on pulling, Receiver on
  // plugging in.
  EXPECT_TRUE(logged("Headphone/Line was pulled. Stopping player....,outputs = (Headphones)"));
  EXPECT_TRUE(logged("Headphone/Line plugged in,outputs = (Receiver)"));

  voe->record({1, 2, 3});
  EXPECT_TRUE(module->stopRecord());
  // Arrives after the stop, so the callback's count must stay at one.
  voe->record({1, 2, 3});
  EXPECT_EQ(recorded.size(), 1u);

  session.pullHeadset();
  // Drops the "on" caused by pulling the headset, so that the next one can come only from starting
  // to record. That start also has to accept a null callback.
  takeCalls();
  module->startRecordWithCodec_recordDataCallback(0, nullptr);
  EXPECT_EQ(takeCalls(), (Calls{"StartRecord 0 16", "SetAecmMode on"}));
}

// The delegate hears the beginning at once, and the engine gets no call for it. The end is held
// back for 1500 ms: at 1499 neither engine nor delegate has heard of it, one millisecond later
// both have.
TEST_F(ConfAudioModuleTest, PlayoutResumesOneAndAHalfSecondsAfterTheInterruptionEnds) {
  auto& session = AVAudioSession::sharedInstance();
  makeModule();
  module->startPlayWithUid(2);
  module->startPlayWithUid(4);
  module->stopPlayWithUid(4);
  takeCalls();

  session.beginInterruption();
  EXPECT_EQ(interruptions.events, std::vector<std::string>{"begin"});
  session.endInterruption();
  oskit::MainQueue::advanceBy(1499);
  EXPECT_EQ(takeCalls(), Calls{});
  EXPECT_EQ(interruptions.events, std::vector<std::string>{"begin"});
  oskit::MainQueue::advanceBy(1);
  EXPECT_EQ(takeCalls(), Calls{"StartPlay 10"});  // only the channel that has a user
  EXPECT_EQ(interruptions.events, (std::vector<std::string>{"begin", "end"}));

  // A notification without a type changes nothing.
  oskit::NotificationCenter::defaultCenter().post(AVAudioSession::AVAudioSessionInterruptionNotification, {}, Json::Value(), &session);
  // Longer than the resume delay, so a resume scheduled by mistake would show up here.
  oskit::MainQueue::advanceBy(2000);
  EXPECT_EQ(interruptions.events.size(), 2u);
}

// The first end would resume at 1500 ms, but a new interruption begins at 1000 ms and must cancel
// that. Nothing happens up to 4000 ms; the second end then starts its own full delay. The delegate
// therefore hears two begins and a single end.
TEST_F(ConfAudioModuleTest, ASecondCallBeforeTheResumeKeepsPlayoutHeldUntilItEnds) {
  auto& session = AVAudioSession::sharedInstance();
  makeModule();
  module->startPlayWithUid(2);
  takeCalls();

  session.beginInterruption();
  session.endInterruption();
  oskit::MainQueue::advanceBy(1000);
  session.beginInterruption();
  oskit::MainQueue::advanceBy(3000);
  EXPECT_EQ(takeCalls(), Calls{});
  EXPECT_EQ(interruptions.events, (std::vector<std::string>{"begin", "begin"}));

  session.endInterruption();
  oskit::MainQueue::advanceBy(1500);
  EXPECT_EQ(takeCalls(), Calls{"StartPlay 10"});
  EXPECT_EQ(interruptions.events, (std::vector<std::string>{"begin", "begin", "end"}));
}

TEST_F(ConfAudioModuleTest, UninitStopsEverythingAndAPendingResumeDiesWithTheModule) {
  makeModule();
  module->startRecordWithCodec_recordDataCallback(2, [](const uint8_t*, uint32_t) {});
  module->startPlayWithUid(2);
  module->startPlayWithUid(3);
  module->stopPlayWithUid(3);
  takeCalls();
  module->unInitModule();
  // Channel 11 has no user and is destroyed without a stop; channel 10 is stopped first.
  EXPECT_EQ(takeCalls(), (Calls{"StopRecord", "StopPlay 10", "DestroyPlayChannel 10", "DestroyPlayChannel 11"}));
  // No longer observing the session.
  AVAudioSession::sharedInstance().plugHeadset();
  EXPECT_EQ(takeCalls(), Calls{});
  // A new user after the teardown gets a new channel.
  module->startPlayWithUid(2);
  EXPECT_EQ(takeCalls(), (Calls{"CreatePlayChannel 12", "StartPlay 12"}));

  // The teardown removed the observer, so it is registered again to get a resume pending. The
  // module is destroyed before the 1500 ms are over, and the queued work must then neither touch
  // it nor call the delegate.
  module->observerAVAudioSessionInterruptionNotification();
  AVAudioSession::sharedInstance().endInterruption();
  module.reset();
  EXPECT_EQ(takeCalls(), (Calls{"StopRecord", "released"}));
  oskit::MainQueue::advanceBy(1500);
  EXPECT_TRUE(interruptions.events.empty());
}

// On 7.1 the category is set while the module is being set up, and playing adds no second change.
TEST_F(ConfAudioModuleTest, AnOlderSystemSetsTheCategoryAtOnceAndRoutesByProperty) {
  oskit::device::UIDevice::currentDevice().setSystemVersion("7.1");
  auto& session = AVAudioSession::sharedInstance();
  makeModule();
  EXPECT_EQ(session.categoryChanges(), std::vector<std::string>{AVAudioSession::AVAudioSessionCategoryPlayAndRecord});
  EXPECT_EQ(session.property("cspk"), 1u);
  module->startPlayWithUid(1);
  EXPECT_EQ(session.categoryChanges().size(), 1u);

  // From version 8 the category change carries the speaker option instead.
  TearDown();
  makeModule();
  EXPECT_FALSE(session.property("cspk").has_value());
  session.refuseCategoryChanges(std::string("device busy"));
  module->startPlayWithUid(1);
  EXPECT_TRUE(logged("AudioSession set mode error device busy"));
}

// The factory returns null, so each call has to cope without an engine. Starting playback gives 0
// here, unlike the -1 for a bad uid, and stopping a recording still counts as success, even after
// the teardown.
TEST_F(ConfAudioModuleTest, WithoutAVoiceEngineEverythingFailsQuietly) {
  module = std::make_unique<ConfAudioModule>([](ITbVoeSink*) { return std::unique_ptr<ITbVoe>(); });
  module->initModule();
  EXPECT_FALSE(module->startRecordWithCodec_recordDataCallback(2, [](const uint8_t*, uint32_t) {}));
  EXPECT_EQ(module->startPlayWithUid(1), 0);
  const uint8_t packet[12] = {0x80};
  module->reveiceRTPPacketWithUid_WithData_WithLen(1, packet, 12);
  module->stopPlayWithUid(1);
  module->unInitModule();
  EXPECT_TRUE(module->stopRecord());
}

}  // namespace audio_module_test
