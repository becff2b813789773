// Joining a meeting through the conference SDK on loopback: from the application's "join" to the
// joined state with every kit ready, in a client process that drives only the SDK, against the
// conference site's web service, its log service and the loopback conference servers in the
// benchmark's process. The site's share ends when the kit hands on the site's meeting
// information; the servers' share is the rest, the engine's join and the kits' start.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <json/value.h>

#include "SideBySide.h"
#include "oskit/foundation/JsonText.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "servers/conference/ConferenceSiteService.h"
#include "testing/conference/LoopbackConferenceServers.h"

namespace {

constexpr const char* kSiteKey = "loopback-site-key";
constexpr const char* kSitePassword = "loopback-site-password";
// The servers' one conference.
constexpr uint32_t kMeetingId = 1;
constexpr const char* kMeetingPassword = "135790";
constexpr int kJoins = 10;

using Clock = std::chrono::steady_clock;

double MillisBetween(Clock::time_point aFrom, Clock::time_point aTo) {
  return std::chrono::duration<double, std::milli>(aTo - aFrom).count();
}

double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  return aValues[aValues.size() / 2];
}

// The servers, the site and one client, in a home of their own.
class SdkMeeting {
 public:
  SdkMeeting() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sdk-join-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    m_home = pattern;
    m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", m_home.c_str(), 1);
  }
  ~SdkMeeting() {
    m_client.reset();
    m_site.stop();
    if (m_started) m_servers.Stop();
    ::setenv("HOME", m_oldHome.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
  }

  // The servers, the site with one meeting, and the client with its module initialised.
  bool Start() {
    if (!m_servers.Start({})) return false;
    m_started = true;
    if (!m_site.start()) return false;
    MeetingSite::Meeting meeting;
    meeting.siteId = 7u << 16;
    meeting.meetingId = kMeetingId;
    meeting.key = "Join-Bench-Key";
    meeting.topic = "Join bench";
    meeting.servers = m_servers.OpenMeeting(meeting.siteId, meeting.meetingId, meeting.key);
    m_site.addMeeting(meeting, kMeetingPassword);
    m_client = std::make_unique<ParticipantProcess>("client", CONF_SDK_PARTICIPANT);
    return m_client->Started() && Init();
  }

  // The time to join and how it divides, or false when the join failed.
  bool Join(double& aSiteMillis, double& aServersMillis) {
    Json::Value command(Json::objectValue);
    command["meetingId"] = std::to_string(kMeetingId);
    command["username"] = "bench";
    command["displayname"] = "bench";
    command["meetingPassword"] = kMeetingPassword;
    const size_t from = m_client->LineCount();
    const Clock::time_point asked = Clock::now();
    m_client->Send("join " + oskit::JsonText::write(command));
    if (!m_client->WaitFor("event meetinginfo ", from)) return false;
    const Clock::time_point siteAnswered = Clock::now();
    const auto joined = m_client->WaitFor("event joined ", from);
    const Clock::time_point inTheMeeting = Clock::now();
    if (!joined || joined->rfind("event joined 0 ", 0) != 0) return false;
    aSiteMillis = MillisBetween(asked, siteAnswered);
    aServersMillis = MillisBetween(siteAnswered, inTheMeeting);
    return true;
  }

  // The client's last lines, for a failure's message.
  std::string LastLines() {
    const std::vector<std::string> lines = m_client ? m_client->Lines() : std::vector<std::string>{};
    std::string text;
    for (size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i) text += " | " + lines[i].substr(0, 120);
    return text;
  }

  // Out of the meeting, with the module initialised again for the next join.
  bool Leave() {
    const size_t from = m_client->LineCount();
    if (m_client->Command("leave 0") != 0 || !m_client->WaitFor("event left ", from)) return false;
    // The site hears of a departure from its servers, as a real site does; this one is told.
    m_site.leaveMeeting(kMeetingId, "bench");
    return m_client->Command("uninit") == 0 && Init();
  }

 private:
  bool Init() {
    return m_client->Command(std::string("init ") + kSiteKey + " " + kSitePassword + " " + m_site.siteUrl() + " -1") == 0;
  }

  std::string m_home, m_oldHome;
  bool m_started = false;
  testkit::LoopbackConferenceServers m_servers{"7-1"};
  ConferenceSiteService m_site{kSiteKey, kSitePassword};
  std::unique_ptr<ParticipantProcess> m_client;
};

void BM_JoinThroughTheSdkOnLoopback(benchmark::State& state) {
  std::vector<double> site, servers, whole;
  for (auto _ : state) {
    SdkMeeting meeting;
    if (!meeting.Start()) return state.SkipWithError("the servers or the client did not start");
    for (int join = 0; join < kJoins; ++join) {
      double siteMillis = 0, serversMillis = 0;
      if (!meeting.Join(siteMillis, serversMillis))
        return state.SkipWithError(("the client did not join" + meeting.LastLines()).c_str());
      site.push_back(siteMillis);
      servers.push_back(serversMillis);
      whole.push_back(siteMillis + serversMillis);
      if (!meeting.Leave()) return state.SkipWithError(("the client did not leave" + meeting.LastLines()).c_str());
    }
  }
  state.counters["join_ms"] = Median(whole);
  state.counters["site_ms"] = Median(site);
  state.counters["servers_ms"] = Median(servers);
}
BENCHMARK(BM_JoinThroughTheSdkOnLoopback)->Iterations(SideBySide::iterations(1))->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string kBenchmark = "BM_JoinThroughTheSdkOnLoopback/iterations:1/real_time";
const bool joinRow = SideBySide::limit("meeting joined through the SDK on loopback, all kits ready, median ms", kBenchmark,
                                       "join_ms", 1, 500);
const bool siteRow =
    SideBySide::showCounter("meeting joined through the SDK on loopback, the site's share, median ms", kBenchmark, "site_ms", 1);
const bool serversRow = SideBySide::showCounter(
    "meeting joined through the SDK on loopback, the servers' and kits' share, median ms", kBenchmark, "servers_ms", 1);

}  // namespace
