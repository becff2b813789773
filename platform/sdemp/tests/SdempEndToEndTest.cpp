// Three participants, each a process of its own that uses the data exchange only through the sdemp
// functions, meet in one conference of the loopback servers (access, session and data-exchange
// servers in this process, on the real clock): they join, register, subscribe, modify and message
// each other; one loses its connection, rejoins and leaves; the server puts one out and the last
// closes the meeting; leave and shutdown leave no thread, cache file or memory behind (the participants run
// with the leak check and must exit cleanly). Once directly and once through a lossy relay.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/network/tests/VirtualClock.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/sdemp_types.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "platform/sdemp/tests/SdempLogSupport.h"
#include "testing/conference/LoopbackConferenceServers.h"

namespace {

constexpr uint32_t kSiteId = 7u << 16;
constexpr uint32_t kConfId = 1;
constexpr const char* kSdempMeetingSecret = "Secret-Meeting-4711";
// The server closes a meeting a participant deleted with the meeting-closed reason.
constexpr uint32_t kClosedByParticipant = DempServerConf::kMeetingClosedReason;

// One notification as a participant reported it.
struct Message {
  int type = 0;
  uint32_t value1 = 0;
  uint32_t value2 = 0;
  std::string thread, path;
  int action = 0;
  std::string value;
};

std::vector<Message> Messages(const std::vector<std::string>& aLines) {
  std::vector<Message> messages;
  for (const std::string& line : aLines) {
    if (line.rfind("msg ", 0) != 0) continue;
    std::istringstream in(line.substr(4));
    Message m;
    in >> m.type >> m.value1 >> m.value2 >> m.thread >> m.path >> m.action >> m.value;
    messages.push_back(m);
  }
  return messages;
}

// The values a participant was told of for the path, in order.
std::vector<std::string> Values(const std::vector<std::string>& aLines, const std::string& aPath) {
  std::vector<std::string> values;
  for (const Message& m : Messages(aLines))
    if (m.type == SDEMP_MSG_TYPE_RESOURCE_UPDATE && m.path == aPath && m.action != SDEMP_ACTION_DESTROY)
      values.push_back(m.value);
  return values;
}

bool Has(const std::vector<std::string>& aLines, int aType, uint32_t aValue1, const char* aThread) {
  for (const Message& m : Messages(aLines))
    if (m.type == aType && m.value1 == aValue1 && m.thread == aThread) return true;
  return false;
}

// What a participant reported, for failure messages.
std::string Report(ParticipantProcess& aWho) {
  std::string text = aWho.Home() + ":\n";
  for (const std::string& line : aWho.Lines()) text += "  " + line + "\n";
  return text;
}

class SdempEndToEndTest : public ::testing::Test {
 protected:
  void TearDown() override {
    m_people.clear();
    m_servers.Stop();
  }

  // The first two participants reach the session server through the lossy relay when asked, the
  // third always directly over reliable TCP.
  void StartServers(bool aLossy) {
    testkit::LoopbackConferenceServers::Routes routes;
    routes.lossySeed = aLossy ? 21 : 0;
    ASSERT_TRUE(m_servers.Start(routes));
    m_servers.AdmitOnlyKeysOf(kSdempMeetingSecret);
  }

  ParticipantProcess& Join(const std::string& aName, uint32_t aUid, const std::string& aAccessList) {
    m_people.push_back(std::make_unique<ParticipantProcess>(aName));
    ParticipantProcess& p = *m_people.back();
    EXPECT_TRUE(p.Started());
    EXPECT_EQ(0, p.Command("init 0"));
    EXPECT_EQ(int(kConfId), p.Command("join " + aAccessList + " " + std::to_string(kSiteId) + " " +
                                      std::to_string(kConfId) + " " + std::to_string(aUid) + " " + m_servers.KeyOf(aUid)));
    return p;
  }

  // The session server's client of the user, on the network thread.
  SessionClient* ClientOf(uint64_t aUid) {
    for (const auto& client : m_servers.Session().Clients())
      if (client->userId == aUid) return client.get();
    return nullptr;
  }

  void RunConference(bool aLossy);

  testkit::LoopbackConferenceServers m_servers{"7-1"};
  std::vector<std::unique_ptr<ParticipantProcess>> m_people;
};

void SdempEndToEndTest::RunConference(bool aLossy) {
  StartServers(aLossy);
  ParticipantProcess& a = Join("a", 101, m_servers.FirstAccessList());
  ParticipantProcess& b = Join("b", 102, m_servers.FirstAccessList());
  ParticipantProcess& c = Join("c", 103, m_servers.SecondAccessList());
  // The join reaches each application on its polling thread, and its callback may call in again.
  for (ParticipantProcess* p : {&a, &b, &c}) {
    ASSERT_TRUE(p->WaitFor("msg 1 0 0 main")) << p->Home();
    ASSERT_TRUE(p->WaitFor("reentry 1 main 0 0")) << p->Home();
  }

  // Registrations take their paths' updates; the rest go to the conference's callback.
  EXPECT_EQ(0, a.Command("register /shared"));
  EXPECT_EQ(-1, a.Command("register /shared/value"));
  EXPECT_EQ(0, b.Command("register /shared"));
  EXPECT_EQ(0, c.Command("modify 3 1 2 /owned/c mine"));
  EXPECT_EQ(0, a.Command("modify 3 1 0 /shared/value v1"));
  for (ParticipantProcess* p : {&b, &c}) ASSERT_TRUE(p->WaitFor("msg 3 0 1 main /shared/value 1 v1")) << Report(*p);
  // A run of changes reaches the others in order.
  std::vector<std::string> expected;
  for (int i = 2; i <= 6; ++i) {
    const std::string value = "v" + std::to_string(i);
    EXPECT_EQ(0, b.Command("modify 3 3 0 /shared/value " + value));
    expected.push_back(value);
  }
  auto seen = [&](ParticipantProcess& aWho, size_t aCount) {
    return aWho.WaitUntil([&](auto& lines) { return Values(lines, "/shared/value").size() == aCount; });
  };
  ASSERT_TRUE(seen(a, expected.size())) << Report(a);
  EXPECT_EQ(expected, Values(a.Lines(), "/shared/value"));
  expected.insert(expected.begin(), "v1");
  ASSERT_TRUE(seen(c, expected.size())) << Report(c);
  EXPECT_EQ(expected, Values(c.Lines(), "/shared/value"));
  ASSERT_TRUE(a.WaitUntil([](auto& lines) { return Values(lines, "/owned/c") == std::vector<std::string>{"mine"}; }));
  for (const Message& m : Messages(a.Lines())) EXPECT_EQ("main", m.thread);

  // A stream reaches only the participant that subscribed to it.
  EXPECT_EQ(0, a.Command("modify 6 1 18 /video/a desc"));
  for (ParticipantProcess* p : {&b, &c}) ASSERT_TRUE(p->WaitFor("msg 3 0 1 main /video/a 1"));
  EXPECT_EQ(0, b.Command("subscribe /video/a 0"));
  // The subscription travels through the server to the sender; frames sent before it arrives
  // there are not sent, so the sender sends until one reaches the subscriber.
  bool reached = false;
  for (int frame = 0; frame < 100 && !reached; ++frame) {
    EXPECT_EQ(0, a.Command("modify 6 3 18 /video/a frame" + std::to_string(frame)));
    reached = b.WaitUntil([](auto& lines) { return Values(lines, "/video/a").size() > 1; },
                          std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(reached);
  EXPECT_EQ(std::vector<std::string>{"desc"}, Values(c.Lines(), "/video/a"));

  // A message to the owner of a resource reaches the owner alone.
  EXPECT_EQ(0, a.Command("send /owned/c 1 hello"));
  ASSERT_TRUE(c.WaitFor("msg 4"));
  EXPECT_NE(std::string::npos, c.WaitFor("msg 4")->find(" main - 0 hello")) << *c.WaitFor("msg 4");
  for (ParticipantProcess* p : {&a, &b})
    for (const Message& m : Messages(p->Lines())) EXPECT_NE(SDEMP_MSG_TYPE_PEER_MESSAGE, m.type);

  // The third loses its connection: the application hears it left, rejoins and learns what it
  // missed meanwhile.
  RunOn(m_servers.NetworkThread(), [&] {
    SessionClient* client = ClientOf(103);
    ASSERT_TRUE(client);
    m_servers.Session().Drop(*client);
  });
  ASSERT_TRUE(c.WaitFor("msg 2 "));
  const size_t beforeRejoin = c.LineCount();
  EXPECT_EQ(0, b.Command("modify 3 3 0 /shared/value missed"));
  ASSERT_TRUE(a.WaitUntil([](auto& lines) { return Values(lines, "/shared/value").back() == "missed"; }));
  EXPECT_EQ(0, c.Command("rejoin"));
  ASSERT_TRUE(c.WaitFor("msg 1 0 0 main", beforeRejoin));
  ASSERT_TRUE(c.WaitUntil([](auto& lines) { return Values(lines, "/shared/value").back() == "missed"; }));

  // The third leaves: it hears nothing more, and the others see what it owned go with it.
  auto removals = [](const std::vector<std::string>& lines) {
    size_t count = 0;
    for (const Message& m : Messages(lines)) count += m.path == "/owned/c" && m.action == SDEMP_ACTION_DESTROY;
    return count;
  };
  ASSERT_TRUE(b.WaitUntil([&](auto& lines) { return Values(lines, "/owned/c").size() == 2; })) << Report(b);
  const size_t removedBefore = removals(b.Lines());
  EXPECT_EQ(0, c.Command("leave 0"));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, c.Command("checkpath /shared/value"));
  ASSERT_TRUE(b.WaitUntil([&](auto& lines) { return removals(lines) == removedBefore + 1; })) << Report(b);

  // The server puts the first out: its application hears it at once, on the worker, and may
  // call in from there.
  RunOn(m_servers.NetworkThread(), [&] { EXPECT_TRUE(m_servers.Server().GetConf().KickOut(101, 0)); });
  ASSERT_TRUE(a.WaitFor("msg 2 " + std::to_string(SDEMP_KICKOUT_DUPLICATE_UID) + " 0 worker"));
  ASSERT_TRUE(a.WaitFor("reentry 2 worker " + std::to_string(RT_ERROR_INVALID_ARG)));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, a.Command("checkpath /shared/value"));

  // The second, the last one in, closes the meeting.
  EXPECT_EQ(0, b.Command("leave 1"));
  ASSERT_TRUE(b.WaitFor("msg 2 " + std::to_string(kClosedByParticipant) + " 0 worker")) << Report(b);
  EXPECT_EQ(RT_ERROR_INVALID_ARG, b.Command("checkpath /shared/value"));
  // The one that left hears nothing of it.
  EXPECT_FALSE(Has(c.Lines(), SDEMP_MSG_TYPE_LEFT, kClosedByParticipant, "worker")) << Report(c);
  if (m_servers.Lossy()) m_servers.Lossy()->SetImpairments({});

  // Shut down, each process is back to the threads it started with and holds no cache file; it
  // then exits without a leak.
  for (ParticipantProcess* p : {&a, &b, &c}) {
    const std::string started = p->Lines().front();
    EXPECT_EQ(0, p->Command("shutdown"));
    ASSERT_TRUE(p->WaitFor("cachefiles "));
    EXPECT_EQ(started, *p->WaitFor("threads ", 1)) << p->Home();
    EXPECT_EQ("cachefiles 0", *p->WaitFor("cachefiles "));
    p->Send("exit");
    EXPECT_EQ(0, p->Wait()) << p->ErrorOutput();
    // The join keys went to the session and nowhere else.
    for (uint32_t uid : {101, 102, 103})
      EXPECT_EQ(0u, Count(LogText(p->Home() + "/Library/Caches/tblogs"), m_servers.KeyOf(uid))) << p->Home();
  }
  if (m_servers.Lossy()) {
    EXPECT_GT(m_servers.Lossy()->GetCounters().dropped, 0u);
  }
}

TEST_F(SdempEndToEndTest, ThreeParticipantsMeetRejoinAndPartOverReliableTcp) { RunConference(false); }

TEST_F(SdempEndToEndTest, ThreeParticipantsMeetRejoinAndPartThroughALossyRelay) { RunConference(true); }

}  // namespace
