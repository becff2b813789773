// Participants speak to each other, each a process of its own running the conference engine over
// real sockets through the loopback conference servers and their media gateway (in this process,
// on the real clock). A lone speaker is heard from his own resource; with two speaking, each
// hears the other through his personal mix and a listener hears the gateway's mix of all; a
// fourth participant joins and leaves while they speak; when one stops, the other is heard
// directly again. All of it in µ-law and in the engine's default codec, Opus, which the gateway
// decodes, mixes and encodes again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/LoopbackMeeting.h"
#include "servers/conference/AudioMixer.h"

namespace conf_media_end_to_end {

using namespace loopback_meeting;

constexpr uint16_t kAnn = 101, kBen = 102, kCid = 103, kDan = 104;
constexpr uint32_t kAudioRight = 0x1;

// What a listener reports of the audio it hears: the level, and the source the participants'
// own packets carry (1) or the gateway's mix of all or personal mix.
std::string Direct(int aLevel) { return std::to_string(aLevel) + " 1"; }
std::string All(int aLevel) { return std::to_string(aLevel) + " " + std::to_string(AudioMixer::kAllMixSsrc); }
std::string Personal(int aLevel, uint16_t aUid) {
  return std::to_string(aLevel) + " " + std::to_string(AudioMixer::kPersonalMixSsrc + aUid);
}

// The codec everybody speaks in and asks the gateway to mix in: µ-law, and the engine's default.
class ConfMediaEndToEndTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    MeetingSite::Meeting meeting;
    meeting.key = "Media-Meeting-Key";
    meeting.topic = "Voices";
    meeting.audioNumber = 3;
    m_meeting.Start({}, meeting);
  }

  void TearDown() override {
    for (auto& p : m_meeting.people)
      if (p->Started()) Exit(*p);
    m_meeting.Stop();
  }

  // Joins with the codec asked of the gateway; the gateway hears the request.
  ParticipantProcess& Join(const std::string& aName, uint16_t aUid, bool aHost) {
    ParticipantProcess& p = m_meeting.Join(MeetingSite::Attendee::Named(aName, aUid, aHost), {"codec " + std::to_string(GetParam())});
    EXPECT_TRUE(p.WaitFor("event joined 0 0")) << Report(p);
    EXPECT_TRUE(m_meeting.gateway->WaitFor("mobile audio " + std::to_string(aUid) + " " + std::to_string(GetParam()),
                                   ParticipantProcess::kBound));
    EXPECT_TRUE(m_meeting.gateway->WaitFor("mobile mosaic " + std::to_string(aUid), ParticipantProcess::kBound));
    return p;
  }

  // The gateway's line when the speakers change.
  std::string Mixing(const std::string& aSpeakers) const {
    return "mixing " + std::to_string(GetParam()) + (aSpeakers.empty() ? "" : " " + aSpeakers);
  }

  void Speak(ParticipantProcess& aWho) {
    EXPECT_EQ(0, aWho.Command("mic"));
    EXPECT_EQ(0, aWho.Command("reqaudio"));
    ASSERT_TRUE(aWho.WaitFor("event myaudio 1")) << Report(aWho);
  }

  // Whether the audio the listener reported last is the one given: what it hears now.
  static bool Reports(const std::vector<std::string>& aLines, const std::string& aAudio) {
    for (size_t at = aLines.size(); at > 0; --at)
      if (aLines[at - 1].rfind("event audio ", 0) == 0) return aLines[at - 1] == "event audio " + aAudio;
    return false;
  }

  // The speakers send one packet each in turn, one round every 20 ms as speech comes, until every
  // listener reports the level it should hear from the source it should hear it from, with the
  // bound.
  bool Hear(const std::vector<std::pair<ParticipantProcess*, int>>& aSpeakers,
            const std::vector<std::pair<ParticipantProcess*, std::string>>& aListeners) {
    // Thirty seconds of speech at most: a link that backed up slows its sending down for a while.
    for (int round = 0; round < 1500; ++round) {
      for (const auto& [speaker, level] : aSpeakers)
        EXPECT_EQ(0, speaker->Command("tone " + std::to_string(level) + " 1")) << Report(*speaker);
      // A round lasts a packet's time, unless every listener hears what it should before; the
      // first listener's lines are the ones its wait hands over.
      const auto allHear = [&](const std::vector<std::string>& aFirstLines) {
        for (size_t i = 0; i < aListeners.size(); ++i)
          if (!Reports(i == 0 ? aFirstLines : aListeners[i].first->Lines(), aListeners[i].second)) return false;
        return true;
      };
      const bool all = aListeners.front().first->WaitUntil(allHear, std::chrono::milliseconds(20));
      if (all) return true;
    }
    return false;
  }

  LoopbackMeeting m_meeting;
};

TEST_P(ConfMediaEndToEndTest, SpeakersAreHeardDirectlyAloneAndThroughTheGatewaysMixTogether) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& cid = Join("cid", kCid, false);
  EXPECT_EQ(0, ann.Command("globalperm 0 " + std::to_string(kAudioRight) + " 1"));
  ASSERT_TRUE(ben.WaitFor("event mypermission")) << Report(ben);

  // Ann alone: the others hear her own packets.
  Speak(ann);
  for (ParticipantProcess* p : {&ben, &cid}) ASSERT_TRUE(p->WaitFor("event audiostatus 1")) << Report(*p);
  ASSERT_TRUE(Hear({{&ann, 1000}}, {{&ben, Direct(1000)}, {&cid, Direct(1000)}})) << Report(ben) << Report(cid);

  // Ben speaks too: the gateway mixes. A speaker's own resource is not his to hear, so each hears
  // the one other speaker directly; cid hears the gateway's mix of all.
  Speak(ben);
  EXPECT_TRUE(m_meeting.gateway->WaitFor(Mixing("101 102"), ParticipantProcess::kBound));
  ASSERT_TRUE(Hear({{&ann, 1000}, {&ben, 2000}}, {{&ann, Direct(2000)}, {&ben, Direct(1000)}, {&cid, All(3000)}}))
      << Report(ann) << Report(ben) << Report(cid);

  // Dan comes while they speak and speaks too: every speaker hears the two others through his
  // personal mix, cid hears all three.
  ParticipantProcess& dan = Join("dan", kDan, false);
  Speak(dan);
  EXPECT_TRUE(m_meeting.gateway->WaitFor(Mixing("101 102 104"), ParticipantProcess::kBound));
  ASSERT_TRUE(Hear({{&ann, 1000}, {&ben, 2000}, {&dan, 500}}, {{&ann, Personal(2500, kAnn)},
                                                             {&ben, Personal(1500, kBen)},
                                                             {&dan, Personal(3000, kDan)},
                                                             {&cid, All(3500)}}))
      << Report(ann) << Report(ben) << Report(dan) << Report(cid);

  // Dan goes: the others hear on as before he came.
  EXPECT_EQ(0, dan.Command("leave 0"));
  ASSERT_TRUE(cid.WaitFor("event userleft 104")) << Report(cid);
  ASSERT_TRUE(Hear({{&ann, 1000}, {&ben, 2500}}, {{&ann, Direct(2500)}, {&cid, All(3500)}}))
      << Report(ann) << Report(cid);

  // Ann stops: ben is heard from his own resource again, and the mixes go.
  EXPECT_EQ(0, ann.Command("stopaudio"));
  EXPECT_TRUE(m_meeting.gateway->WaitFor(Mixing(""), ParticipantProcess::kBound));
  ASSERT_TRUE(Hear({{&ben, 1500}}, {{&ann, Direct(1500)}, {&cid, Direct(1500)}})) << Report(ann) << Report(cid);
  // Somebody spoke all along: the state changed only once.
  for (ParticipantProcess* p : {&cid}) {
    int changes = 0;
    for (const std::string& line : p->Lines()) changes += line.rfind("event audiostatus", 0) == 0;
    EXPECT_EQ(1, changes) << Report(*p);
  }

  // A mosaic layout reaches the gateway as the engine wrote it.
  EXPECT_EQ(0, cid.Command("mosaic 4 2"));
  EXPECT_TRUE(m_meeting.gateway->WaitFor("mosaic 103 4 2", ParticipantProcess::kBound));
}

INSTANTIATE_TEST_SUITE_P(Codecs, ConfMediaEndToEndTest, ::testing::Values(0, 103),
                         [](const ::testing::TestParamInfo<int>& aInfo) { return aInfo.param == 0 ? "MuLaw" : "Default"; });

}  // namespace conf_media_end_to_end
