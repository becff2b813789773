// From the app's join to the first picture of another participant's video drawn in its pane, on
// loopback: the benchmark's process asks the conference UI kit to join, as the invitation's Join
// button does, and its conference screen joins through the conference site's web service and shows
// the video in its remote pane; the sender, the meeting's host, sends its synthetic camera from a
// process of its own; the site and the loopback conference servers run in the benchmark's process
// on the real clock.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "ZULPro/app/ConferenceScreen.h"
#include "ZULPro/app/DeviceOrientation.h"
#include "ZULPro/app/MeetingAttendance.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIWindow.h"
#include "oskit/foundation/AppFolders.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "servers/conference/ConferenceSiteService.h"
#include "servers/conference/MeetingSite.h"
#include "testing/conference/LoopbackConferenceServers.h"

namespace {

constexpr const char* kSiteKey = "loopback-site-key";
constexpr const char* kSitePassword = "loopback-site-password";
constexpr uint32_t kSiteId = 7u << 16;
// The servers' one conference.
constexpr uint32_t kMeetingId = 1;
constexpr const char* kMeetingPassword = "135790";
constexpr uint16_t kSenderUid = 101;
// The sender's right to send video, given to everybody.
constexpr int kVideoRight = 2;
// One where a cheap run only shows that the watcher joins and draws.
const int kJoins = SideBySide::once() ? 1 : 5;
constexpr std::chrono::seconds kBound{30};

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  return aValues[aValues.size() / 2];
}

// The servers, the site with one meeting, and its host sending video, in a home of their own.
class SendingMeeting {
 public:
  SendingMeeting() {
    std::string pattern = (std::filesystem::temp_directory_path() / "join-frame-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    m_home = pattern;
    m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", m_home.c_str(), 1);
    oskit::AppFolders::setRoot(m_home);
    oskit::AppFolders::createStandardFolders();
  }
  ~SendingMeeting() {
    if (m_sender) {
      m_sender->Command("terminate");
      m_sender->Send("exit");
      m_sender->Wait();
    }
    m_site.stop();
    if (m_started) m_servers.Stop();
    ::setenv("HOME", m_oldHome.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
  }

  bool Start() {
    if (!m_servers.Start({})) return false;
    m_started = true;
    if (!m_site.start()) return false;
    MeetingSite::Meeting meeting;
    meeting.siteId = kSiteId;
    meeting.meetingId = kMeetingId;
    meeting.key = "Join-Frame-Key";
    meeting.topic = "First frame";
    meeting.servers = m_servers.OpenMeeting(meeting.siteId, meeting.meetingId, meeting.key);
    m_site.addMeeting(meeting, kMeetingPassword);
    MeetingSite site;
    site.AddMeeting(meeting);
    MeetingSite::Attendee host;
    host.uid = kSenderUid;
    host.userName = host.displayName = "sender";
    host.userId = 5000 + kSenderUid;
    host.host = true;
    m_sender = std::make_unique<ParticipantProcess>("sender", CONF_VIDEO_PARTICIPANT);
    if (!m_sender->Started()) return false;
    const std::string file = m_sender->Home() + "/join.json";
    std::ofstream(file) << site.JoinConfiguration(kMeetingId, host);
    if (m_sender->Command("init") != 0 || m_sender->Command("video") != 0 ||
        m_sender->Command("join " + file) != int(kMeetingId))
      return false;
    // Everybody may send video once the host is in the meeting; it asks until it is.
    bool permitted = false;
    for (int round = 0; round < 200 && !permitted; ++round) {
      permitted = m_sender->Command("globalperm 0 " + std::to_string(kVideoRight) + " 1") == 0;
      if (!permitted) m_sender->WaitUntil([](auto&) { return false; }, std::chrono::milliseconds(50));
    }
    return permitted && m_sender->Command("local") == 0 && m_sender->Command("send") == 0;
  }

  const ConferenceSiteService& Site() const { return m_site; }
  // The site hears of a departure from its servers, as a real site does; this one is told.
  void Left(const std::string& aUser) { m_site.leaveMeeting(kMeetingId, aUser); }

 private:
  std::string m_home, m_oldHome;
  bool m_started = false;
  testkit::LoopbackConferenceServers m_servers{"7-1"};
  ConferenceSiteService m_site{kSiteKey, kSitePassword};
  std::unique_ptr<ParticipantProcess> m_sender;
};

void BM_JoinToFirstRemoteFrameOnLoopback(benchmark::State& state) {
  std::vector<double> firstFrame;
  for (auto _ : state) {
    SendingMeeting meeting;
    if (!meeting.Start()) return state.SkipWithError("the servers, the site or the sender did not start");
    // The app's window, turned as the conference screen wants it, with a board to join from.
    turnToLandscape();
    auto window = std::make_shared<oskit::ui::UIWindow>();
    auto board = std::make_shared<oskit::ui::UIViewController>();
    window->setRootViewController(board);
    window->makeKeyAndVisible();
    Json::Value command(Json::objectValue);
    command["meetingId"] = std::to_string(kMeetingId);
    command["username"] = command["displayname"] = "watcher";
    command["meetingPassword"] = kMeetingPassword;
    for (int join = 0; join < kJoins; ++join) {
      MeetingAttendance watcher("watcher");
      if (!watcher.ready(meeting.Site().siteUrl(), kSiteKey, kSitePassword))
        return state.SkipWithError("the conference kit did not initialise");
      const Clock::time_point tapped = Clock::now();
      if (DEVoviVIRER::shareInstance().joinConfWithVC_WithCmd(board.get(), oskit::JsonText::write(command)) !=
              DEVoviVIRER::kAccepted ||
          !watcher.awaitJoined(kBound))
        return state.SkipWithError("the watcher did not join");
      // The host's video plays by itself; any other would be picked in the video panel.
      if (!MeetingAttendance::await([&] { return watcher.framesDrawnOf(kSenderUid) > 0; }, kBound))
        return state.SkipWithError("no picture of the sender's video was drawn");
      firstFrame.push_back(std::chrono::duration<double, std::milli>(Clock::now() - tapped).count());
      if (!ConferenceScreen::leave(false, kBound)) return state.SkipWithError("the watcher did not leave");
      meeting.Left("watcher");
    }
  }
  state.counters["first_frame_ms"] = Median(firstFrame);
}
BENCHMARK(BM_JoinToFirstRemoteFrameOnLoopback)->Iterations(SideBySide::iterations(1))->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string kBenchmark = "BM_JoinToFirstRemoteFrameOnLoopback/iterations:1/real_time";
const bool firstFrameRow = SideBySide::limit("meeting joined to the first remote video frame drawn, on loopback, median ms",
                                             kBenchmark, "first_frame_ms", 1, 1000);

}  // namespace
