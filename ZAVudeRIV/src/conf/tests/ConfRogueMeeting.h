#pragma once
// The meeting of the rogue end-to-end tests: processes over the loopback conference servers and
// their media gateway, published with the meeting's own key, where one participant (uid 103) runs
// a changed client.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/LoopbackMeeting.h"

namespace conf_rogue_end_to_end {

using namespace loopback_meeting;

constexpr const char* kKey = "Rogue-Meeting-Key";
constexpr uint16_t kAnn = 101, kBen = 102, kRog = 103, kDan = 104, kSharer = 111, kViewer = 112;

class ConfRogueEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MeetingSite::Meeting meeting;
    meeting.key = kKey;
    meeting.topic = "Trust";
    meeting.audioNumber = 3;
    meeting.videoBroadcastNumber = 2;
    meeting.cdnPublishUrl = "rtmp://cdnhost/lessons/weekly";
    m_meeting.Start({}, meeting);
  }
  void TearDown() override { m_meeting.Stop(); }

  // A participant of the conference engine, speaking µ-law, the gateway's mixing codec.
  ParticipantProcess& Join(const std::string& aName, uint16_t aUid, bool aHost) {
    ParticipantProcess& p = m_meeting.Join(MeetingSite::Attendee::Named(aName, aUid, aHost), {"codec 0"});
    EXPECT_TRUE(p.WaitFor("event joined 0 0")) << Report(p);
    return p;
  }

  // A participant of the annotation engine alone, on the same conference; the sharer presents.
  ParticipantProcess& JoinBoard(const std::string& aName, uint16_t aUid) {
    const std::string folder = std::string(std::getenv("HOME")) + "/" + aName + "-board";
    std::filesystem::create_directories(folder);
    m_meeting.people.push_back(std::make_unique<ParticipantProcess>(aName, ANT_PARTICIPANT));
    ParticipantProcess& p = *m_meeting.people.back();
    EXPECT_TRUE(p.Started());
    EXPECT_EQ(0, p.Command("init 0"));
    EXPECT_EQ(int(kMeetingId), p.Command("join " + m_meeting.servers.FirstAccessList() + " " + std::to_string(kSiteId) +
                                         " " + std::to_string(kMeetingId) + " " + std::to_string(aUid) + " " + m_meeting.KeyOf(aUid) +
                                         " " + std::to_string(kSharer) + " " + std::to_string(kSharer)));
    EXPECT_TRUE(p.WaitFor("event joined 0")) << Report(p);
    EXPECT_EQ(0, p.Command("folder " + folder));
    return p;
  }

  void Speak(ParticipantProcess& aWho) {
    EXPECT_EQ(0, aWho.Command("mic"));
    EXPECT_EQ(0, aWho.Command("reqaudio"));
    ASSERT_TRUE(aWho.WaitFor("event myaudio 1")) << Report(aWho);
  }

  // Repeats the command until it answers the value, with the bound.
  static bool Answers(ParticipantProcess& aWho, const std::string& aCommand, int aValue) {
    return AnswerComes(aWho, aCommand, [&](int aAnswer) { return aAnswer == aValue; }, 400);
  }

  // The rogue raises its hand, which the other hears: the other has then had all the rogue wrote
  // before.
  static void Settle(ParticipantProcess& aRogue, ParticipantProcess& aOther) {
    const size_t before = aOther.LineCount();
    EXPECT_EQ(0, aRogue.Command("handup"));
    ASSERT_TRUE(aOther.WaitFor("event userstatus 103 ", before)) << Report(aOther);
    EXPECT_EQ(0, aRogue.Command("handdown"));
  }

  // The gateway's lines but the mobile audio and mosaic every engine asks for on joining and the
  // mixing of their audio.
  std::vector<std::string> GatewayRequests() {
    std::vector<std::string> requests = m_meeting.gateway->Lines();
    std::erase_if(requests, [](const std::string& aLine) {
      return aLine.rfind("mobile ", 0) == 0 || aLine.rfind("mixing ", 0) == 0;
    });
    return requests;
  }

  LoopbackMeeting m_meeting;
};

}  // namespace conf_rogue_end_to_end
