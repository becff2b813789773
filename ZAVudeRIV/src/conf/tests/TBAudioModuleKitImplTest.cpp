/*
 * Checks how the audio kit passes voice between the conference and the voice engine. Captured
 * packets go out through the conference context with the user's own id written in as their source,
 * and received packets go to a play channel opened for the sender. A phone call holds both
 * directions until playout resumes 1.5 seconds after its end. Most tests use a recording engine
 * and context, where calls run directly on a virtual clock; the last one captures a tone from a
 * file on another thread, so its context is locked.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBAudioModuleKitImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "ZAVudeRIV/src/conf/core/audio/ConfAudioModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIAudioDelegate.h"
#include "ZAVudeRIV/src/conf/tests/RecordingTbVoe.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/AudioFileCodec.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/media/FileAudioDevice.h"

namespace audio_kit_test {

using oskit::device::AVAudioSession;
using Bytes = std::vector<uint8_t>;

class RecordingContext : public ConferenceContext {
 public:
  RecordingContext() : ConferenceContext(nullptr) {}
  // The id has two different non-zero bytes, so a wrong byte order in the packet would show.
  TBUserID ownUid() override { return 0x1234; }
  bool isAudioEnable() override { return audioEnabled; }
  void reqAudio() override { requests.push_back("reqAudio"); }
  void stopAudio() override { requests.push_back("stopAudio"); }
  // Copies the bytes, because the pointer is only known to be good during the call.
  void sendAudioData_Len(const uint8_t* aData, uint32_t aLength) override { sent.emplace_back(aData, aData + aLength); }

  bool audioEnabled = false;
  std::vector<std::string> requests;
  std::vector<Bytes> sent;
};

struct Tips : TBUIAudioDelegate {
  std::vector<int> shown;
  void TBUIAudioDelegate_ShowTips(int aTip) override { shown.push_back(aTip); }
};

class TBAudioModuleKitImplTest : public ::testing::Test {
 protected:
  // The kit gets its module ready-made, with a factory that builds the recording engine on the
  // shared call log. The log is a member initialised before this body runs, so the factory can use
  // it from initModule on.
  TBAudioModuleKitImplTest() {
    auto module = std::make_unique<ConfAudioModule>(
        [this](ITbVoeSink* aSink) { return std::make_unique<RecordingTbVoe>(aSink, voe); });
    kit = std::make_unique<TBAudioModuleKitImpl>(&context, std::move(module));
    kit->initModule();
  }
  // The order matters: the kit goes first, while the context it points to still exists, then the
  // work left on the main queue runs. The audio session is shared by the whole process, so it is
  // reset for the next test.
  ~TBAudioModuleKitImplTest() override {
    kit.reset();
    oskit::MainQueue::runUntilIdle();
    AVAudioSession::sharedInstance().reset();
  }

  size_t playedCount() const { return voe->received.size(); }

  oskit::VirtualClockScope clock;
  RecordingContext context;
  std::shared_ptr<VoeCalls> voe = std::make_shared<VoeCalls>();
  std::unique_ptr<TBAudioModuleKitImpl> kit;
  // Version 2, payload type 103, sequence 1, time stamp 2, source 0xAABBCCDD, two payload bytes.
  const Bytes packet{0x80, 103, 0, 1, 0, 0, 0, 2, 0xAA, 0xBB, 0xCC, 0xDD, 7, 8};
};

TEST_F(TBAudioModuleKitImplTest, OwnVoiceIsSentUnderTheOwnUidWhileGranted) {
  EXPECT_EQ(kit->OnMyAudioEnabled(), 0);
  EXPECT_EQ(voe->calls.front(), "StartRecord 2 16");
  voe->record(packet);
  ASSERT_EQ(context.sent.size(), 1u);
  // Only bytes 8 to 11, the source field, change: AA BB CC DD becomes 00 00 12 34, the own id with
  // its highest byte first. Header, sequence, time stamp and payload pass through.
  EXPECT_EQ(context.sent[0], (Bytes{0x80, 103, 0, 1, 0, 0, 0, 2, 0, 0, 0x12, 0x34, 7, 8}));

  EXPECT_EQ(kit->OnMyAudioDisabled(), 0);
  // The engine still delivers a packet here; the kit itself must drop it once the audio is no
  // longer granted.
  voe->record(packet);
  EXPECT_EQ(context.sent.size(), 1u);
}

TEST_F(TBAudioModuleKitImplTest, APhoneCallHoldsBothDirectionsUntilPlayoutResumes) {
  kit->OnMyAudioEnabled();
  kit->TbConfMobileMediaEv_OnConfAudioStatusChanged_Status(1, true);
  auto& session = AVAudioSession::sharedInstance();

  // From here neither direction may pass, although the own audio is still granted and user 1 still
  // has audio on.
  session.beginInterruption();
  voe->record(packet);
  kit->TbConfMobileMediaEv_OnConfAudioDataRecv_Data_DataLen(1, packet.data(), static_cast<uint32_t>(packet.size()));
  EXPECT_TRUE(context.sent.empty());
  EXPECT_EQ(playedCount(), 0u);

  // Still held in the 1.5 s between the call's end and the resume.
  session.endInterruption();
  oskit::MainQueue::advanceBy(1000);
  voe->record(packet);
  EXPECT_TRUE(context.sent.empty());
  oskit::MainQueue::advanceBy(500);
  // 1000 + 500 ms after the call's end the kit restarts the channel by itself; no new status
  // message is needed.
  EXPECT_EQ(voe->calls.back(), "StartPlay 10");

  voe->record(packet);
  kit->TbConfMobileMediaEv_OnConfAudioDataRecv_Data_DataLen(1, packet.data(), static_cast<uint32_t>(packet.size()));
  EXPECT_EQ(context.sent.size(), 1u);
  ASSERT_EQ(playedCount(), 1u);
  // A received packet keeps its source field; only packets being sent are rewritten.
  EXPECT_EQ(voe->received[0], packet);
}

TEST_F(TBAudioModuleKitImplTest, AudioStatusStartsAndStopsTheUsersPlayout) {
  kit->TbConfMobileMediaEv_OnConfAudioStatusChanged_Status(5, true);
  kit->TbConfMobileMediaEv_OnConfAudioDataRecv_Data_DataLen(5, packet.data(), static_cast<uint32_t>(packet.size()));
  kit->TbConfMobileMediaEv_OnConfAudioStatusChanged_Status(5, false);
  kit->TbConfMobileMediaEv_OnConfAudioDataRecv_Data_DataLen(5, packet.data(), static_cast<uint32_t>(packet.size()));
  // The second packet leaves no trace, because the user's channel is stopped by then. The 10 is
  // the channel, not the user: user 1 in the phone call test gets 10 as well.
  EXPECT_EQ(voe->calls, (std::vector<std::string>{"CreatePlayChannel 10", "StartPlay 10", "ReveiceRTPPacket 10", "StopPlay 10"}));
}

TEST_F(TBAudioModuleKitImplTest, MuteAsksTheConferenceAndTheHostsRejectionShowsATip) {
  Tips tips;
  kit->setAudioUIDelgate(&tips);
  // The mute state is the opposite of the context's isAudioEnable. Setting it only sends a
  // request: false asks for the audio, true gives it back, and the state follows once the context
  // says so.
  EXPECT_TRUE(kit->audioInputDeviceMute());
  context.audioEnabled = true;
  EXPECT_FALSE(kit->audioInputDeviceMute());
  kit->audioInputDeviceMute(false);
  kit->audioInputDeviceMute(true);
  EXPECT_EQ(context.requests, (std::vector<std::string>{"reqAudio", "stopAudio"}));
  EXPECT_EQ(kit->TbConfSink_OnMyAudioReqRejectByHost(), 0);
  EXPECT_EQ(tips.shown, std::vector<int>{1});
  EXPECT_FALSE(kit->audioOutputDeviceMute());

  // Clears the delegate, so a later rejection reaches nobody. This matters because the kit holds a
  // plain pointer and outlives the local tips object.
  kit->unInitModule();
  EXPECT_EQ(kit->audioUIDelgate(), nullptr);
  kit->TbConfSink_OnMyAudioReqRejectByHost();
  EXPECT_EQ(tips.shown.size(), 1u);
}

// The kit on the voice engine, speaking a tone from a file: the capture thread sends while the
// own audio is granted and no call interrupts it.
class CapturingContext : public ConferenceContext {
 public:
  CapturingContext() : ConferenceContext(nullptr) {}
  TBUserID ownUid() override { return 0x0102; }
  void sendAudioData_Len(const uint8_t* aData, uint32_t aLength) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.emplace_back(aData, aData + aLength);
  }
  // Returns a copy made under the lock, so the test can walk through the packets while the capture
  // thread goes on adding.
  std::vector<Bytes> sent() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
  }

 private:
  std::mutex m_mutex;
  std::vector<Bytes> m_sent;
};

TEST(TBAudioModuleKitOnTheEngineTest, SendingPausesForACallAndResumesOneAndAHalfSecondsAfterIt) {
  oskit::VirtualClockScope clock;
  oskit::device::AudioSamples tone{16000, {}};
  // Ten seconds of tone, 160,000 samples; the test advances only 2.4 seconds, so the input does
  // not run out.
  for (int i = 0; i < 16000 * 10; ++i) tone.mono.push_back(static_cast<int16_t>(6000 * std::sin(2 * M_PI * 300 * i / 16000.0)));
  const std::string input = (oskit::AppFolders::home() / "tone.wav").string();
  ASSERT_TRUE(oskit::device::AudioFileCodec::writeWavFile(tone, input));
  auto device = std::make_shared<oskit::FileAudioDevice>(input, "");
  ASSERT_TRUE(device->isOpen());
  oskit::AudioDevices::install(device);
  // Moves time in 10 ms steps and waits for the device after each one. A single large jump would
  // let the virtual clock run ahead of the capture thread and make the packet counts depend on
  // timing.
  auto advance = [&](int aMillis) {
    for (int step = 0; step < aMillis; step += 10) {
      oskit::MainQueue::advanceBy(10);
      device->waitUntilCaughtUp();
    }
  };

  CapturingContext context;
  auto kit = TBAudioModuleKitImpl::initWithAppContext(&context);
  kit->initModule();
  kit->OnMyAudioEnabled();
  advance(200);
  const auto before = context.sent();
  ASSERT_GE(before.size(), 5u);
  for (const Bytes& packet : before) {
    ASSERT_GE(packet.size(), 12u);
    // The mask removes the RTP marker bit, which shares this byte with the payload type.
    EXPECT_EQ(packet[1] & 0x7F, 103);
    EXPECT_EQ(Bytes(packet.begin() + 8, packet.begin() + 12), (Bytes{0, 0, 1, 2}));
  }

  auto& session = AVAudioSession::sharedInstance();
  session.beginInterruption();
  advance(300);
  // Counted 300 ms into the call, so packets already under way when it began do not disturb the
  // comparison.
  const size_t held = context.sent().size();
  session.endInterruption();
  // Stops 10 ms short of the 1.5 seconds. The next 210 ms pass the limit and leave 200 ms in which
  // packets must flow again.
  advance(1490);
  EXPECT_EQ(context.sent().size(), held);
  advance(210);
  EXPECT_GT(context.sent().size(), held);

  kit->OnMyAudioDisabled();
  const size_t stopped = context.sent().size();
  advance(200);
  EXPECT_EQ(context.sent().size(), stopped);
  kit->unInitModule();
  // The kit is gone before the device it captured from is uninstalled.
  kit.reset();
  oskit::AudioDevices::install(nullptr);
  session.reset();
}

}  // namespace audio_kit_test
