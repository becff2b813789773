// Received audio on its way from the media manager through the SDK core's sink and the audio
// kit into a play channel of the voice engine.
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"

#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/audio/ConfAudioModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIAudioDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBAudioModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/MediaMeetingFixture.h"
#include "ZAVudeRIV/src/conf/tests/RecordingTbVoe.h"
#include "testing/participant/MediaKitsConfReceiver.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "platform/sdemp/SdempDefines.h"

namespace business_sink_test {

using media_manager_test::SeqID;

// The Meeting base supplies the engine and the media manager. The fixture hangs the real sink and
// the real audio kit on them, so a test feeds records in at one end and reads the voice engine's
// calls in voe at the other.
class CTbConfBusinessSinkTest : public ::testing::Test, public media_manager_test::Meeting {
 protected:
  CTbConfBusinessSinkTest() {
    auto module = std::make_unique<ConfAudioModule>(
        [this](ITbVoeSink* aSink) { return std::make_unique<RecordingTbVoe>(aSink, voe); });
    // The factory hands each recorder the shared voe, so the test can still read the calls
    // although the module owns the recorder.
    kit = std::make_unique<TBAudioModuleKitImpl>(&context, std::move(module));
    kit->initModule();
    sink.setAudioSink(kit.get());
    receiver.setAudioKit(kit.get());
    sink.setConfSink(&receiver);
    // The engine gets the same sink twice, for meeting events and for media events, and both
    // registrations have to be undone in the destructor.
    m_engine.SetSink(&sink);
    m_engine.SetMobileMediaEvHandler(&sink);
    m_engine.GetConfCfg()->SetClientType(3);
    media().ReqMobileAudio(103);
  }
  ~CTbConfBusinessSinkTest() override {
    // The sink is a member and dies before the Meeting base, so the engine has to drop its
    // pointers to it here.
    m_engine.SetMobileMediaEvHandler(nullptr);
    m_engine.SetSink(nullptr);
    kit.reset();
    // Draining the queue runs the work still waiting in it now, before it can spill into the next
    // test.
    oskit::MainQueue::runUntilIdle();
    oskit::device::AVAudioSession::sharedInstance().reset();
  }

  // One audio record of a speaker's resource, as the data exchange delivers it.
  void Audio(uint8_t aAction, uint16_t aUid, const std::string& aData = {}) {
    // The record holds bare pointers into these two strings, so they need names that live until
    // OnAudioMessage returns.
    const std::string path = "/Audio/" + SeqID(aUid), writer = SeqID(aUid);
    sdemp_update_record record;
    record.data_type = 7;
    record.action = aAction;
    record.path = path.c_str();
    record.uid.len = static_cast<uint8_t>(writer.size());
    record.uid.data = writer.data();
    record.param_bs.len = static_cast<uint32_t>(aData.size());
    record.param_bs.data = aData.empty() ? nullptr : aData.data();
    CMobileAudioVideoMgr::OnAudioMessage(&media(), 1, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &record);
  }

  // Declared first, so the virtual clock is in place before the other members are built and
  // outlasts them.
  oskit::VirtualClockScope clock;
  ConferenceContext context{&m_engine};
  std::shared_ptr<VoeCalls> voe = std::make_shared<VoeCalls>();
  std::unique_ptr<TBAudioModuleKitImpl> kit;
  MediaKitsConfReceiver receiver;
  CTbConfBusinessSink sink;
  // The length 12 is needed because the header contains zero bytes: read as a C string it would
  // end after 0x80 0x67. It is an RTP header with payload type 103, sequence number 1, timestamp 2
  // and source 20, the speaker's uid. With "voice" the packet has 17 bytes.
  const std::string rtp = std::string("\x80\x67\x00\x01\x00\x00\x00\x02\x00\x00\x00\x14", 12) + "voice";
};

TEST_F(CTbConfBusinessSinkTest, ASpeakersPacketsArePlayedOnceTheMeetingWasJoined) {
  oskit::LogCapture log;
  Audio(SDEMP_ACTION_CREATE, 20);
  Audio(SDEMP_ACTION_MODIFY, 20, rtp);
  EXPECT_TRUE(voe->received.empty());
  const auto lines = log.messages();
  // The log line shows that the packet got as far as the sink and was turned away there, not lost
  // on the way.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TbConfMobileMediaEv_OnConfAudioDataRecv, false == _isInConf"),
            lines.end());

  sink.TbConfSink_OnMeetingJoined(0, false);
  Audio(SDEMP_ACTION_MODIFY, 20, rtp);
  // One packet, not two: the one that came before the join was dropped, not kept for later.
  ASSERT_EQ(voe->received.size(), 1u);
  EXPECT_EQ(std::string(voe->received[0].begin(), voe->received[0].end()), rtp);
  // The speaker is heard as user 1 of the mix; when nobody speaks any more his channel stops.
  Audio(SDEMP_ACTION_DESTROY, 20);
  // The list is exact, so the packet dropped earlier opened no channel either.
  EXPECT_EQ(voe->calls, (std::vector<std::string>{"CreatePlayChannel 10", "StartPlay 10", "ReveiceRTPPacket 10", "StopPlay 10"}));

  // A failed rejoin does not undo the first join: the meeting's audio may still arrive.
  sink.TbConfSink_OnMeetingJoined(5, true);
  EXPECT_TRUE(sink.TbConfSink_OnMeetingLeft(0, false));
  EXPECT_TRUE(sink.isInConference());
}

TEST_F(CTbConfBusinessSinkTest, TheOwnAudiosGrantAndRejectionReachTheKit) {
  struct Tips : TBUIAudioDelegate {
    int shown = 0;
    void TBUIAudioDelegate_ShowTips(int aTip) override { shown = aTip; }
  } tips;
  kit->setAudioUIDelgate(&tips);
  sink.TbConfSink_OnMyAudioReqRejectByHost(2);
  // The kit does not pass the sink's code through: rejection 2 is shown as tip 1.
  EXPECT_EQ(tips.shown, 1);
  sink.OnMyAudioEnabled();
  sink.OnMyAudioDisabled();
  EXPECT_EQ(voe->calls, (std::vector<std::string>{"StartRecord 2 16", "SetAecmMode on", "StopRecord"}));
}

}  // namespace business_sink_test
