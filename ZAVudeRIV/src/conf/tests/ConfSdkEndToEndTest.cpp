// Meetings through the conference SDK alone: each client is a process of its own that drives only
// the SDK's facade and kits (the SDK participant), over real sockets to the conference site's web
// service, its log service and the loopback conference servers, all in this process on the real
// clock. One client creates a meeting at the site and the others join it by its number and
// password; the host silences everybody and gives and takes the floor; the site's refusals and
// an unreachable site come back as the SDK's codes; a client that the relay cuts off rejoins.
// Every client leaves and ends with the threads, descriptors and timers it had before the meeting.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <json/value.h>

#include "ZAVudeRIV/src/conf/tests/LoopbackMeeting.h"
#include "oskit/foundation/JsonText.h"
#include "platform/network/tests/ServerProcess.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "servers/LoopbackCompany.h"
#include "servers/conference/ConferenceSiteService.h"
#include "testing/conference/LoopbackConferenceServers.h"

namespace conf_sdk_end_to_end {

constexpr const char* kSiteKey = "loopback-site-key";
constexpr const char* kSitePassword = "loopback-site-password";
constexpr const char* kMeetingPassword = "246810";
// Every feature kit.
constexpr int kAllModules = -1;
// The kits a participant reports with every feature enabled.
constexpr const char* kAllKits = "kits roster audio video whiteboard settings toolbar";

// A conference result code: the category in the high 32 bits.
constexpr int64_t kApp = 1, kSite = 2, kServers = 3;
int64_t Code(int64_t aCategory, uint32_t aCode) { return (aCategory << 32) | aCode; }

// The SDK's texts of the codes; success, and a code the SDK does not know, have the same one.
constexpr const char* kUnknownText = "unknow error";
constexpr const char* kUserLeftText = "APP_ERRORCODE,3rd notify leave conference";
constexpr const char* kClosedByUserText = "APP_ERRORCODE,3rd notify close conference";
constexpr const char* kMeetingClosedText = "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,meeting is closed";

// "event joined CODE REJOIN TEXT" or "event left ...", as the participant reports them.
std::string Outcome(const std::string& aEvent, int64_t aCode, bool aRejoin, const std::string& aText) {
  return "event " + aEvent + " " + std::to_string(aCode) + " " + (aRejoin ? "1" : "0") + " " + aText;
}

using loopback_meeting::Report;

// Whether a line with the prefix came from the index on (no waiting).
bool Said(ParticipantProcess& aWho, const std::string& aPrefix, size_t aFrom) {
  const std::vector<std::string> lines = aWho.Lines();
  for (size_t i = aFrom; i < lines.size(); ++i)
    if (lines[i].rfind(aPrefix, 0) == 0) return true;
  return false;
}

// A client of the SDK in a process of its own, with what it held before its first meeting.
class SdkClient {
 public:
  SdkClient(const std::string& aName, const std::string& aSite, std::string aSiteKey = kSiteKey,
            std::string aSitePassword = kSitePassword)
      : m_name(aName),
        m_siteKey(std::move(aSiteKey)),
        m_sitePassword(std::move(aSitePassword)),
        m_process(aName, CONF_SDK_PARTICIPANT) {
    EXPECT_TRUE(m_process.Started());
    EXPECT_EQ(0, Init(aSite));
    m_atStart = m_process.WaitFor("resources ").value_or("");
    EXPECT_FALSE(m_atStart.empty()) << Report(m_process);
  }

  ParticipantProcess& Process() { return m_process; }
  const std::string& Name() const { return m_name; }

  int Init(const std::string& aSite) {
    return m_process.Command("init " + m_siteKey + " " + m_sitePassword + " " + aSite + " " +
                             std::to_string(kAllModules));
  }

  // The join command of the meeting as the application gives it.
  std::string JoinCommand(const std::string& aMeetingId, const std::string& aPassword) const {
    Json::Value command(Json::objectValue);
    command["meetingId"] = aMeetingId;
    command["username"] = m_name;
    command["displayname"] = m_name + " Ω";
    command["meetingPassword"] = aPassword;
    return oskit::JsonText::write(command);
  }

  int Join(const std::string& aMeetingId, const std::string& aPassword = kMeetingPassword) {
    return m_process.Command("join " + JoinCommand(aMeetingId, aPassword));
  }

  // The uid the meeting gave the client.
  uint16_t Uid() {
    const auto line = m_process.WaitFor("event self ");
    return line ? static_cast<uint16_t>(std::stoul(line->substr(11))) : 0;
  }

  bool Reports(const std::string& aLine, size_t aFrom = 0) {
    return m_process.WaitFor(aLine, aFrom).has_value();
  }

  // Asks until the answer line holds every text, with the bound.
  bool Shows(const std::string& aCommand, const std::vector<std::string>& aParts) {
    for (int round = 0; round < 400; ++round) {
      const size_t from = m_process.LineCount();
      m_process.Send(aCommand);
      const auto line = m_process.WaitFor(aCommand + " ", from);
      if (!line) return false;
      bool all = true;
      for (const std::string& part : aParts) all &= line->find(part) != std::string::npos;
      if (all) return true;
      m_process.WaitUntil([](auto&) { return false; }, std::chrono::milliseconds(50));
    }
    return false;
  }

  // Once the meeting's resources are gone the module can be let go, and the process holds what it
  // held before the meeting: no thread, descriptor or timer is left.
  void ReleasedEverything() {
    EXPECT_EQ(0, m_process.Command("uninit")) << Report(m_process);
    const size_t from = m_process.LineCount();
    m_process.Send("resources");
    EXPECT_EQ(m_atStart, m_process.WaitFor("resources ", from).value_or("")) << Report(m_process);
  }

  void Exit() {
    m_process.Send("exit");
    EXPECT_EQ(0, m_process.Wait()) << Report(m_process);
  }

 private:
  std::string m_name;
  std::string m_siteKey;
  std::string m_sitePassword;
  ParticipantProcess m_process;
  std::string m_atStart;
};

class ConfSdkEndToEndTest : public ::testing::Test {
 protected:
  // The servers' one conference is meeting 1 of the site: the first meeting created there.
  static constexpr uint32_t kMeetingId = 1;

  void SetUp() override {
    testkit::LoopbackConferenceServers::Routes routes;
    routes.cutterSeed = 41;
    ASSERT_TRUE(m_servers.Start(routes));
    MeetingSite::Meeting meeting;
    meeting.siteId = 7u << 16;
    meeting.meetingId = kMeetingId;
    meeting.servers = m_servers.FirstAccessList();
    m_site.setMeetingTemplate(meeting);
    // The meeting the site creates is held on the servers, which take its keys as the app's do.
    m_site.holdMeetingsAt(&m_servers);
    ASSERT_TRUE(m_site.start());
  }

  void TearDown() override {
    m_clients.clear();
    m_site.stop();
    m_servers.Stop();
  }

  SdkClient& Client(const std::string& aName) {
    m_clients.push_back(std::make_unique<SdkClient>(aName, m_site.siteUrl()));
    return *m_clients.back();
  }

  // The host creates the meeting at the site and joins it with the join command the kit gives.
  std::string CreateAndJoin(SdkClient& aHost) {
    Json::Value create(Json::objectValue);
    create["username"] = aHost.Name();
    create["displayname"] = aHost.Name() + " Ω";
    create["meetingPassword"] = kMeetingPassword;
    create["meetingTopic"] = "Weekly review";
    EXPECT_EQ(0, aHost.Process().Command("create " + oskit::JsonText::write(create)));
    const auto created = aHost.Process().WaitFor("event created ");
    if (!created) return {};
    std::istringstream fields(created->substr(14));
    int64_t code = -1;
    std::string joinText;
    fields >> code;
    std::getline(fields >> std::ws, joinText);
    EXPECT_EQ(0, code) << Report(aHost.Process());
    auto join = oskit::JsonText::parse(joinText).value_or(Json::Value());
    const std::string meetingId = join["meetingId"].asString();
    EXPECT_FALSE(meetingId.empty()) << joinText;
    EXPECT_EQ(kMeetingPassword, join["meetingPassword"].asString());
    join["username"] = aHost.Name();
    join["displayname"] = aHost.Name() + " Ω";
    EXPECT_EQ(0, aHost.Process().Command("join " + oskit::JsonText::write(join)));
    return meetingId;
  }

  // Joined with every kit ready.
  void ExpectInTheMeeting(SdkClient& aWho) {
    ASSERT_TRUE(aWho.Reports(Outcome("joined", 0, false, kUnknownText))) << Report(aWho.Process());
    EXPECT_TRUE(aWho.Shows("kits", {kAllKits})) << Report(aWho.Process());
  }

  testkit::LoopbackConferenceServers m_servers{"7-1"};
  ConferenceSiteService m_site{kSiteKey, kSitePassword};
  std::vector<std::unique_ptr<SdkClient>> m_clients;

  // Waits, with a bound, until the log service has a bitrate report from each user.
  bool BitrateReportsFrom(const std::vector<std::string>& aUsers) {
    ConfLogServer& log = m_site.logService();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      const std::vector<ConfLogReport> reports = log.reports();
      size_t reporting = 0;
      for (const std::string& user : aUsers) {
        for (const ConfLogReport& report : reports) {
          const auto option = oskit::JsonText::parse(report.option).value_or(Json::Value());
          if (option.isObject() && option["userName"].asString() == user && option.isMember("upBitrate")) {
            ++reporting;
            break;
          }
        }
      }
      if (reporting == aUsers.size()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      log.waitForReports(reports.size() + 1, static_cast<int>(left.count()));
    }
  }

  std::string ReportsText() {
    std::string text;
    for (const ConfLogReport& report : m_site.logService().reports()) text += report.requestNo + " " + report.option + "\n";
    return text;
  }
};

// What the roster command prints of one participant.
std::string Entry(uint16_t aUid, const std::string& aName, bool aHost, bool aSpeaks) {
  return " " + std::to_string(aUid) + ":" + aName + " Ω:" + (aHost ? "host" : "attendee") + ":" +
         (aSpeaks ? "speaks" : "silent");
}

TEST_F(ConfSdkEndToEndTest, ThreeClientsMeetAndTheHostGivesAndTakesTheFloor) {
  SdkClient& ann = Client("ann");
  const std::string meetingId = CreateAndJoin(ann);
  ASSERT_FALSE(meetingId.empty());
  ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(ann));
  SdkClient& ben = Client("ben");
  SdkClient& cid = Client("cid");
  for (SdkClient* who : {&ben, &cid}) {
    EXPECT_EQ(0, who->Join(meetingId));
    // The application learns of the meeting from the site's configuration, its topic decoded.
    const auto info = who->Process().WaitFor("event meetinginfo ");
    ASSERT_TRUE(info) << Report(who->Process());
    EXPECT_NE(std::string::npos, info->find(R"("meetingTopic":"Weekly review")")) << *info;
    ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(*who));
  }
  const uint16_t benUid = ben.Uid(), cidUid = cid.Uid();
  // Attendees of a meeting with a host may not speak at first.
  for (SdkClient* who : {&ann, &ben, &cid}) {
    EXPECT_TRUE(who->Shows("roster", {":ann Ω:host:", Entry(benUid, "ben", false, false), Entry(cidUid, "cid", false, false)}))
        << Report(who->Process());
  }

  // The host lets everybody speak, then silences everybody, then gives ben the floor and takes it
  // back; every roster follows.
  EXPECT_EQ(0, ann.Process().Command("muteall"));
  for (SdkClient* who : {&ann, &ben, &cid})
    EXPECT_TRUE(who->Shows("roster", {Entry(benUid, "ben", false, true), Entry(cidUid, "cid", false, true)}))
        << Report(who->Process());
  EXPECT_EQ(0, ann.Process().Command("muteall"));
  for (SdkClient* who : {&ann, &ben, &cid})
    EXPECT_TRUE(who->Shows("roster", {Entry(benUid, "ben", false, false), Entry(cidUid, "cid", false, false)}))
        << Report(who->Process());
  // The host's toggle follows the host's own roster, so each step waits for it there too.
  EXPECT_EQ(0, ann.Process().Command("speak " + std::to_string(benUid)));
  for (SdkClient* who : {&ann, &cid})
    EXPECT_TRUE(who->Shows("roster", {Entry(benUid, "ben", false, true), Entry(cidUid, "cid", false, false)}))
        << Report(who->Process());
  EXPECT_EQ(0, ann.Process().Command("speak " + std::to_string(benUid)));
  for (SdkClient* who : {&ann, &cid})
    EXPECT_TRUE(who->Shows("roster", {Entry(benUid, "ben", false, false)})) << Report(who->Process());

  // Each client's bitrate reports reach the meeting's log service, the first ten seconds after
  // its join.
  EXPECT_TRUE(BitrateReportsFrom({"ann", "ben", "cid"})) << ReportsText();

  // Ben leaves; the host closes the meeting, which ends it for cid too.
  size_t from = ben.Process().LineCount();
  EXPECT_EQ(0, ben.Process().Command("leave 0"));
  EXPECT_TRUE(ben.Reports(Outcome("left", Code(kApp, 23), false, kUserLeftText), from)) << Report(ben.Process());
  EXPECT_TRUE(ann.Reports("event userleft " + std::to_string(benUid))) << Report(ann.Process());
  from = ann.Process().LineCount();
  const size_t cidFrom = cid.Process().LineCount();
  EXPECT_EQ(0, ann.Process().Command("leave 1"));
  // The servers tell everyone the meeting is closed: the host hears its own departure confirmed,
  // cid the meeting's end; neither may rejoin.
  EXPECT_TRUE(ann.Reports(Outcome("left", Code(kApp, 17), false, kClosedByUserText), from)) << Report(ann.Process());
  EXPECT_TRUE(cid.Reports(Outcome("left", Code(kServers, 40024), false, kMeetingClosedText), cidFrom))
      << Report(cid.Process());
  for (SdkClient* who : {&ann, &ben, &cid}) {
    who->ReleasedEverything();
    who->Exit();
  }
}

TEST_F(ConfSdkEndToEndTest, TheSitesRefusalsAndAnUnreachableSiteComeBackAsCodesWithTheirTexts) {
  MeetingSite::Meeting over;
  over.siteId = 7u << 16;
  over.meetingId = 2;
  over.servers = m_servers.FirstAccessList();
  m_site.addMeeting(over, kMeetingPassword);
  m_site.closeMeeting(over.meetingId);
  SdkClient& ann = Client("ann");
  const std::string meetingId = CreateAndJoin(ann);
  ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(ann));
  SdkClient& ben = Client("ben");

  // Refusals that a rejoin cannot mend: each ends the attempt and releases what it took.
  struct Refusal {
    std::string meetingId, password;
    uint32_t siteCode;
    std::string text;
  };
  const std::vector<Refusal> refusals = {
      {meetingId, "wrong-password", 50308, "WEBS_ERRORCODE,join conference fail,incorrect password"},
      {std::to_string(over.meetingId), kMeetingPassword, 50011,
       "WEBS_ERRORCODE,web join conference fail,conference is already over"},
      {"99", kMeetingPassword, 50010, "WEBS_ERRORCODE,web join conference fail,conference is not exist"}};
  for (const Refusal& refusal : refusals) {
    const size_t from = ben.Process().LineCount();
    EXPECT_EQ(0, ben.Join(refusal.meetingId, refusal.password));
    EXPECT_TRUE(ben.Reports(Outcome("joined", Code(kSite, refusal.siteCode), false, refusal.text), from))
        << Report(ben.Process());
  }
  ben.ReleasedEverything();

  // A site nobody answers at: the attempt may be repeated, so it holds on until ben gives up.
  const uint16_t closedPort = FreePort();
  EXPECT_EQ(0, ben.Init("127.0.0.1:" + std::to_string(closedPort)));
  size_t from = ben.Process().LineCount();
  EXPECT_EQ(0, ben.Join(meetingId));
  EXPECT_TRUE(ben.Reports(Outcome("joined", Code(kSite, 10004), true, "WEBS_ERRORCODE,others"), from)) << Report(ben.Process());
  EXPECT_EQ(1, ben.Process().Command("uninit"));
  from = ben.Process().LineCount();
  EXPECT_EQ(0, ben.Process().Command("leave 0"));
  EXPECT_TRUE(ben.Reports(Outcome("left", Code(kApp, 23), false, kUserLeftText), from)) << Report(ben.Process());
  ben.ReleasedEverything();
  ben.Exit();
  // The host met alone all along.
  EXPECT_TRUE(ann.Shows("roster", {" 1:ann Ω:host"})) << Report(ann.Process());
  EXPECT_EQ(0, ann.Process().Command("leave 0"));
  ann.ReleasedEverything();
  ann.Exit();
}

// A large company's site gives sequence ids beyond what the uid form of the meeting holds (1 to
// 64008). One that would be the host's own in 16 bits does not make its holder the host: its join
// fails before the servers are asked, with the code the screens show for a join they cannot make,
// and the host meets on as host.
TEST_F(ConfSdkEndToEndTest, ASequenceIdTheUidFormCannotHoldFailsTheJoinAndTheHostMeetsOn) {
  SdkClient& ann = Client("ann");
  const std::string meetingId = CreateAndJoin(ann);
  ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(ann));
  ASSERT_TRUE(ann.Shows("roster", {" 1:ann Ω:host"})) << Report(ann.Process());
  SdkClient& ben = Client("ben");
  // 65537 in 16 bits is 1: ann's.
  m_site.numberUser("ben", 65537);
  const size_t annFrom = ann.Process().LineCount(), benFrom = ben.Process().LineCount();
  EXPECT_EQ(0, ben.Join(meetingId));
  EXPECT_TRUE(ben.Reports(Outcome("joined", Code(kApp, 3), false, "APP_ERRORCODE,invalid parameter"), benFrom))
      << Report(ben.Process());
  ben.ReleasedEverything();
  EXPECT_FALSE(Said(ben.Process(), "event self 1", benFrom)) << Report(ben.Process());

  // Ann, still the meeting's only participant and its host, was never dropped; ben comes in with an
  // id the form holds.
  m_site.numberUser("ben", 64008);
  m_site.leaveMeeting(kMeetingId, "ben");
  EXPECT_EQ(0, ben.Init(m_site.siteUrl()));
  EXPECT_EQ(0, ben.Join(meetingId));
  ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(ben));
  for (SdkClient* who : {&ann, &ben})
    EXPECT_TRUE(who->Shows("roster", {" 1:ann Ω:host", Entry(64008, "ben", false, false)})) << Report(who->Process());
  EXPECT_FALSE(Said(ann.Process(), "event left ", annFrom)) << Report(ann.Process());
  EXPECT_FALSE(Said(ann.Process(), "rejoin ", annFrom)) << Report(ann.Process());
  for (SdkClient* who : {&ben, &ann}) {
    const size_t from = who->Process().LineCount();
    EXPECT_EQ(0, who->Process().Command("leave 0"));
    EXPECT_TRUE(who->Reports(Outcome("left", Code(kApp, 23), false, kUserLeftText), from)) << Report(who->Process());
    who->ReleasedEverything();
    who->Exit();
  }
}

TEST_F(ConfSdkEndToEndTest, AClientCutOffByTheRelayRejoinsAndReturns) {
  SdkClient& ann = Client("ann");
  const std::string meetingId = CreateAndJoin(ann);
  ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(ann));
  // Cid reaches the servers through the relay that the test cuts.
  m_site.routeUser("cid", m_servers.SecondAccessList());
  SdkClient& cid = Client("cid");
  EXPECT_EQ(0, cid.Join(meetingId));
  ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(cid));
  const uint16_t cidUid = cid.Uid();
  ASSERT_TRUE(ann.Reports("event userjoined " + std::to_string(cidUid))) << Report(ann.Process());

  // Nothing passes and cid's streams break: the meeting is lost with a rejoin possible, which cid
  // asks for; once the link is back it is in the meeting again, with its kits.
  const size_t beforeCut = cid.Process().LineCount(), annBeforeCut = ann.Process().LineCount();
  m_servers.Cutter()->Cut();
  m_servers.Cutter()->CutTcp();
  ASSERT_TRUE(cid.Reports(Outcome("left", Code(kServers, 201), true, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,connect failed"), beforeCut)) << Report(cid.Process());
  EXPECT_TRUE(cid.Reports("rejoin 0", beforeCut)) << Report(cid.Process());
  EXPECT_TRUE(ann.Reports("event userleft " + std::to_string(cidUid), annBeforeCut)) << Report(ann.Process());
  m_servers.Cutter()->Heal();
  ASSERT_TRUE(cid.Reports(Outcome("joined", 0, false, kUnknownText), beforeCut)) << Report(cid.Process());
  EXPECT_TRUE(cid.Shows("kits", {kAllKits})) << Report(cid.Process());
  EXPECT_TRUE(ann.Reports("event userjoined " + std::to_string(cidUid), annBeforeCut)) << Report(ann.Process());
  EXPECT_TRUE(cid.Shows("roster", {":ann Ω:host", ":cid Ω:attendee"})) << Report(cid.Process());

  for (SdkClient* who : {&cid, &ann}) {
    const size_t from = who->Process().LineCount();
    EXPECT_EQ(0, who->Process().Command("leave 0"));
    EXPECT_TRUE(who->Reports(Outcome("left", Code(kApp, 23), false, kUserLeftText), from)) << Report(who->Process());
    who->ReleasedEverything();
    who->Exit();
  }
}

// The loopback company's site in place of the test's own: every meeting it creates is held on
// conference servers of its own, with a media gateway, that the join answers name.
class ConfSdkOnTheLoopbackCompanyTest : public ConfSdkEndToEndTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_company.start(error)) << error;
  }

  void TearDown() override { m_clients.clear(); }

  SdkClient& CompanyClient(const std::string& aName) {
    const std::string site = m_company.conferenceSite().siteUrl();
    // The company's site takes its own address as its key.
    m_clients.push_back(
        std::make_unique<SdkClient>(aName, site, site, m_company.directory().conferenceSitePassword));
    return *m_clients.back();
  }

  // The roster line as the client prints it now.
  static std::string RosterOf(SdkClient& aWho) {
    const size_t from = aWho.Process().LineCount();
    aWho.Process().Send("roster");
    return aWho.Process().WaitFor("roster ", from).value_or("");
  }

  LoopbackCompany m_company;
};

TEST_F(ConfSdkOnTheLoopbackCompanyTest, EachMeetingTheSiteCreatesIsHeldOnServersOfItsOwn) {
  SdkClient& ann = CompanyClient("ann");
  const std::string first = CreateAndJoin(ann);
  ASSERT_FALSE(first.empty());
  ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(ann));
  SdkClient& ben = CompanyClient("ben");
  EXPECT_EQ(0, ben.Join(first));
  ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(ben));
  SdkClient& cid = CompanyClient("cid");
  const std::string second = CreateAndJoin(cid);
  ASSERT_FALSE(second.empty());
  ASSERT_NO_FATAL_FAILURE(ExpectInTheMeeting(cid));

  MeetingServerPool& pool = m_company.meetingServers();
  ConferenceServers* firstServers = pool.ServersOf(static_cast<uint32_t>(std::stoul(first)));
  ConferenceServers* secondServers = pool.ServersOf(static_cast<uint32_t>(std::stoul(second)));
  ASSERT_TRUE(firstServers && secondServers);
  EXPECT_NE(firstServers->AccessList(), secondServers->AccessList());
  EXPECT_TRUE(firstServers->Gateway() && secondServers->Gateway());

  // Ann and ben meet; cid, in a meeting of her own, meets nobody.
  for (SdkClient* who : {&ann, &ben})
    EXPECT_TRUE(who->Shows("roster", {":ann Ω:host:", ":ben Ω:attendee:"})) << Report(who->Process());
  EXPECT_TRUE(cid.Shows("roster", {":cid Ω:host:"})) << Report(cid.Process());
  const std::string cidRoster = RosterOf(cid);
  EXPECT_EQ(std::string::npos, cidRoster.find("ann")) << cidRoster;
  EXPECT_EQ(std::string::npos, cidRoster.find("ben")) << cidRoster;

  // A meeting the site closes lets its servers go; the other's stay.
  size_t from = cid.Process().LineCount();
  EXPECT_EQ(0, cid.Process().Command("leave 1"));
  EXPECT_TRUE(cid.Reports(Outcome("left", Code(kApp, 17), false, kClosedByUserText), from)) << Report(cid.Process());
  m_company.conferenceSite().closeMeeting(static_cast<uint32_t>(std::stoul(second)));
  EXPECT_EQ(nullptr, pool.ServersOf(static_cast<uint32_t>(std::stoul(second))));
  EXPECT_EQ(firstServers, pool.ServersOf(static_cast<uint32_t>(std::stoul(first))));

  for (SdkClient* who : {&ben, &ann}) {
    from = who->Process().LineCount();
    EXPECT_EQ(0, who->Process().Command("leave 0"));
    EXPECT_TRUE(who->Reports(Outcome("left", Code(kApp, 23), false, kUserLeftText), from)) << Report(who->Process());
  }
  for (SdkClient* who : {&ann, &ben, &cid}) {
    who->ReleasedEverything();
    who->Exit();
  }
}

}  // namespace conf_sdk_end_to_end
