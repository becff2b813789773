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

// Ends the participant's meeting and process; exiting stops its audio kit and closes its files.
inline void Exit(ParticipantProcess& aWho) {
  aWho.Command("terminate");
  aWho.Send("exit");
  EXPECT_EQ(0, aWho.Wait()) << aWho.ErrorOutput();
}

struct LoopbackMeeting {
  // Starts the servers on the routes, publishes the meeting with their first access list and the
  // log service, and connects the media gateway.
  void Start(const testkit::LoopbackConferenceServers::Routes& aRoutes, MeetingSite::Meeting aMeeting) {
    ASSERT_TRUE(servers.Start(aRoutes));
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

  testkit::LoopbackConferenceServers servers{"7-1"};
  std::unique_ptr<MediaGateway> gateway;
  MeetingSite site;
  ConfLogServer logService;
  std::vector<std::unique_ptr<ParticipantProcess>> people;
};

}  // namespace loopback_meeting
