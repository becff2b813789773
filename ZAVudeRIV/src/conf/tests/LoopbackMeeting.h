#pragma once
// A meeting whose participants are processes of their own running the conference engine, over
// real sockets through the loopback conference servers and their media gateway (in this process,
// on the real clock), published on the meeting site with the log service the engines report to.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "servers/conference/MediaGateway.h"
#include "servers/conference/MeetingSite.h"
#include "servers/conflog/ConfLogServer.h"
#include "testing/conference/LoopbackConferenceServers.h"

namespace loopback_meeting {

constexpr uint32_t kSiteId = 7u << 16;
constexpr uint32_t kMeetingId = 1;
constexpr uint16_t kGatewayUid = 254;

// What the participant printed, for a failure's message.
inline std::string Report(ParticipantProcess& aWho) {
  std::string text = aWho.Home() + ":\n";
  for (const std::string& line : aWho.Lines()) text += "  " + line + "\n";
  return text;
}

// Sends the command until its answer is accepted, pausing 50 ms between tries, with the bound.
inline bool AnswerComes(ParticipantProcess& aWho, const std::string& aCommand, const std::function<bool(int)>& aAccept,
                        int aTries) {
  for (int round = 0; round < aTries; ++round) {
    if (aAccept(aWho.Command(aCommand))) return true;
    aWho.WaitUntil([](auto&) { return false; }, std::chrono::milliseconds(50));
  }
  return false;
}

// Whether a line with the prefix came from the index on (no waiting).
inline bool Saw(ParticipantProcess& aWho, const std::string& aPrefix, size_t aFrom = 0) {
  const std::vector<std::string> lines = aWho.Lines();
  for (size_t i = aFrom; i < lines.size(); ++i)
    if (lines[i].rfind(aPrefix, 0) == 0) return true;
  return false;
}

// The participant's entry in the roster as the one asked shows it: " UID:NAME:ROLE:STATUS:RIGHTS",
// empty when it has none.
inline std::string EntryOf(ParticipantProcess& aAsked, uint16_t aUid) {
  const size_t from = aAsked.LineCount();
  aAsked.Send("roster");
  const std::string roster = aAsked.WaitFor("roster ", from).value_or("");
  const size_t at = roster.find(" " + std::to_string(aUid) + ":");
  return at == std::string::npos ? std::string() : roster.substr(at, roster.find(' ', at + 1) - at);
}

// The sender sends a large message of the bytes to the receiver; the digest of its data.
inline std::string SendLarge(ParticipantProcess& aSender, uint16_t aReceiver, uint32_t aBytes) {
  const size_t before = aSender.LineCount();
  EXPECT_EQ(0, aSender.Command("large " + std::to_string(aReceiver) + " 102 " + std::to_string(aBytes)));
  const auto digest = aSender.WaitFor("largemd5 ", before);
  return digest ? digest->substr(9) : std::string();
}

// Ends the participant's meeting and process; exiting stops its audio kit and closes its files.
inline void Exit(ParticipantProcess& aWho) {
  aWho.Command("terminate");
  aWho.Send("exit");
  EXPECT_EQ(0, aWho.Wait()) << aWho.ErrorOutput();
}

struct LoopbackMeeting {
  // Starts the servers on the routes, publishes the meeting with their first access list and the
  // log service, and connects the media gateway. As the app's meetings, the servers take a
  // participant only with the key the site hands its uid, made of the meeting's secret (one of the
  // test's own when the meeting names none).
  void Start(const testkit::LoopbackConferenceServers::Routes& aRoutes, MeetingSite::Meeting aMeeting) {
    ASSERT_TRUE(servers.Start(aRoutes));
    if (aMeeting.key.empty()) aMeeting.key = "Loopback-Meeting-Secret";
    servers.AdmitOnlyKeysOf(aMeeting.key);
    aMeeting.siteId = kSiteId;
    aMeeting.meetingId = kMeetingId;
    aMeeting.servers = servers.FirstAccessList();
    ASSERT_TRUE(logService.start());
    aMeeting.logWsdl = logService.endpoint();
    site.AddMeeting(aMeeting);
    RunOn(servers.NetworkThread(), [&] {
      gateway = std::make_unique<MediaGateway>(servers.Server().GetConf(), kGatewayUid);
      gateway->Connect();
    });
  }

  // Ends the participants' processes, then the gateway and the servers.
  void Stop() {
    people.clear();
    RunOn(servers.NetworkThread(), [&] { gateway.reset(); });
    servers.Stop();
  }

  // Starts a participant's process and asks it to join with the site's configuration for the
  // attendee; the setup commands go to its engine between initialising and joining. The program
  // is the engine's participant unless another is named.
  ParticipantProcess& Join(const MeetingSite::Attendee& aAttendee, const std::vector<std::string>& aSetup = {},
                           const char* aProgram = CONF_ENGINE_PARTICIPANT) {
    return JoinWith(aAttendee.userName, site.JoinConfiguration(kMeetingId, aAttendee), aSetup, aProgram);
  }

  // The same with a configuration of the test's own in place of the site's.
  ParticipantProcess& JoinWith(const std::string& aName, const std::string& aConfiguration,
                               const std::vector<std::string>& aSetup = {},
                               const char* aProgram = CONF_ENGINE_PARTICIPANT) {
    people.push_back(std::make_unique<ParticipantProcess>(aName, aProgram));
    ParticipantProcess& p = *people.back();
    EXPECT_TRUE(p.Started());
    const std::string file = p.Home() + "/join.json";
    std::ofstream(file) << aConfiguration;
    EXPECT_EQ(0, p.Command("init"));
    for (const std::string& command : aSetup) EXPECT_EQ(0, p.Command(command));
    EXPECT_EQ(int(kMeetingId), p.Command("join " + file));
    return p;
  }

  // The key the site hands the participant of the uid, for a participant that joins without the
  // site's configuration.
  std::string KeyOf(uint32_t aUid) const { return servers.KeyOf(aUid); }

  testkit::LoopbackConferenceServers servers{"7-1"};
  std::unique_ptr<MediaGateway> gateway;
  MeetingSite site;
  ConfLogServer logService;
  std::vector<std::unique_ptr<ParticipantProcess>> people;
};

}  // namespace loopback_meeting
