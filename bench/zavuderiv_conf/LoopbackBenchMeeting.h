#pragma once
// A meeting for the delay benchmarks: the loopback conference servers with their media gateway
// and the log service in the benchmark's process, on the real clock, and each participant a
// process of its own, all in a home of their own that goes with the meeting.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "servers/conference/MediaGateway.h"
#include "servers/conference/MeetingSite.h"
#include "servers/conflog/ConfLogServer.h"
#include "testing/conference/LoopbackConferenceServers.h"

class LoopbackBenchMeeting {
 public:
  static constexpr uint32_t kMeetingId = 1;
  static constexpr uint16_t kGatewayUid = 254;

  explicit LoopbackBenchMeeting(const std::string& aName) {
    std::string pattern = (std::filesystem::temp_directory_path() / (aName + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    m_home = pattern;
    m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", m_home.c_str(), 1);
    // Made in the meeting's home: the servers keep their block cache under the home they start in.
    m_servers = std::make_unique<testkit::LoopbackConferenceServers>("7-1");
  }
  ~LoopbackBenchMeeting() {
    for (auto& person : m_people) End(*person);
    m_people.clear();
    if (m_started) {
      RunOn(m_servers->NetworkThread(), [&] { m_gateway.reset(); });
      m_servers->Stop();
    }
    m_servers.reset();
    ::setenv("HOME", m_oldHome.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
  }
  LoopbackBenchMeeting(const LoopbackBenchMeeting&) = delete;
  LoopbackBenchMeeting& operator=(const LoopbackBenchMeeting&) = delete;

  const std::string& Home() const { return m_home; }

  // The servers, the log service and the gateway run and the site publishes the meeting.
  bool Start(MeetingSite::Meeting aMeeting) {
    if (!m_servers->Start({})) return false;
    m_started = true;
    aMeeting.siteId = 7u << 16;
    aMeeting.meetingId = kMeetingId;
    if (aMeeting.key.empty()) aMeeting.key = "Bench-Meeting-Secret";
    aMeeting.servers = m_servers->OpenMeeting(aMeeting.siteId, aMeeting.meetingId, aMeeting.key);
    if (!m_logService.start()) return false;
    aMeeting.logWsdl = m_logService.endpoint();
    m_site.AddMeeting(aMeeting);
    RunOn(m_servers->NetworkThread(), [&] {
      m_gateway = std::make_unique<MediaGateway>(m_servers->Server().GetConf(), kGatewayUid);
      m_gateway->Connect();
    });
    return true;
  }

  // Ends the participant's meeting and process, once: exiting stops its kits and closes its files.
  void End(ParticipantProcess& aWho) {
    if (!aWho.Started() || !m_ended.insert(&aWho).second) return;
    aWho.Command("terminate");
    aWho.Send("exit");
    aWho.Wait();
  }

  // The participant's process, initialised, set up by the commands and joined; null when any of
  // it failed or the join was not confirmed. It ends with the meeting.
  ParticipantProcess* Join(const std::string& aName, uint16_t aUid, bool aHost, const char* aProgram,
                           const std::vector<std::string>& aSetup = {}) {
    m_people.push_back(std::make_unique<ParticipantProcess>(aName, aProgram));
    ParticipantProcess& p = *m_people.back();
    const MeetingSite::Attendee attendee = MeetingSite::Attendee::Named(aName, aUid, aHost);
    const std::string file = p.Home() + "/join.json";
    std::ofstream(file) << m_site.JoinConfiguration(kMeetingId, attendee);
    if (!p.Started() || p.Command("init") != 0) return nullptr;
    for (const std::string& command : aSetup)
      if (p.Command(command) != 0) return nullptr;
    if (p.Command("join " + file) != int(kMeetingId)) return nullptr;
    return p.WaitFor("event joined 0") ? &p : nullptr;
  }

 private:
  std::string m_home, m_oldHome;
  bool m_started = false;
  std::unique_ptr<testkit::LoopbackConferenceServers> m_servers;
  std::unique_ptr<MediaGateway> m_gateway;
  MeetingSite m_site;
  ConfLogServer m_logService;
  std::vector<std::unique_ptr<ParticipantProcess>> m_people;
  std::set<ParticipantProcess*> m_ended;
};

// How long the participant's media waited, in ms, for the timer the command asks about.
inline double WaitMillis(ParticipantProcess& aWho, const std::string& aCommand) {
  return aWho.Command(aCommand) / 1000.0;
}
