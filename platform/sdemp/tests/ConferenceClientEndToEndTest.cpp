// Conference clients against the loopback conference servers over real sockets: each joins by
// asking an access server, opens its session at the session server and shares the data-exchange
// server's tree. The clients live on the network thread, as on the controller's worker; the
// test's thread polls as the application does.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtRudpFlowControl.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/network/tests/VirtualClock.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/tests/ClientTestSupport.h"
#include "platform/sdemp/tests/NetworkPump.h"
#include "platform/sdemp/tests/SdempTestSupport.h"
#include "servers/conference/AccessServer.h"
#include "servers/conference/DempConferenceServer.h"
#include "servers/conference/ParticipantKey.h"
#include "servers/conference/SessionServer.h"
#include "testing/LossyRelay.h"

namespace {

constexpr int kMeetingClosedByParticipant = 1;
// What every participant, the closer too, is told of a meeting a participant closed.
constexpr int kMeetingClosed = DempServerConf::kMeetingClosedReason;
constexpr const char* kClientMeetingSecret = "meeting-secret-7f3a9c";
// The join key the site hands the participant.
std::string JoinKeyOf(uint64_t aUserId) { return ParticipantKey::Of(kClientMeetingSecret, aUserId); }
// What the application is told when the meeting's connection failed; a rejoin may mend it.
constexpr uint32_t kConnectionFailed = 201;

std::string Text(const std::vector<ServerAddr>& aAddresses, uint8_t aProtocol) {
  for (const ServerAddr& address : aAddresses)
    if (address.nType == aProtocol) return address.strIP + ":" + std::to_string(address.nPort);
  return {};
}

std::vector<ServerAddr> Over(uint8_t aProtocol, const std::vector<ServerAddr>& aAddresses) {
  std::vector<ServerAddr> chosen;
  for (const ServerAddr& address : aAddresses)
    if (address.nType == aProtocol) chosen.push_back(address);
  return chosen;
}

// One participant: its conference client, what its application heard (the conference callback
// and a registration for "/MeetingMgr"), and the controller's table it is kept in.
struct Participant {
  Participant(uint64_t aUserId, IMemFileCache* aCache, CRtThread* aWorker) : userId(aUserId), worker(aWorker) {
    client = new sdemp_conference_client("7-1", aCache);
    client->SetCallback(&CallbackRecord::Callback, &app);
    client->SetOwner(&owner);
    client->Register("/MeetingMgr", &CallbackRecord::Callback, &meetingMgr);
  }
  // The values the registration heard for the path, in order.
  std::vector<std::string> Values(const std::string& aPath) {
    std::vector<std::string> values;
    for (const auto& message : heard)
      if (message.type == SDEMP_MSG_TYPE_RESOURCE_UPDATE && message.path == aPath) values.push_back(message.bytes);
    return values;
  }
  std::string LastValue(const std::string& aPath) {
    const std::vector<std::string> values = Values(aPath);
    return values.empty() ? std::string() : values.back();
  }
  bool Told(int aType, uint32_t aValue) {
    for (const auto& message : told)
      if (message.type == aType && message.value1 == aValue) return true;
    return false;
  }
  bool ToldAny(int aType) {
    for (const auto& message : told)
      if (message.type == aType) return true;
    return false;
  }
  // The application's poll: what the callbacks heard is kept. With rejoinWhenLost the application
  // joins again whenever it hears that the meeting was lost, or a join failed, for a reason that
  // allows it: the connection.
  void Poll() {
    if (!client) return;
    client->CheckNotification(0);
    for (auto& message : app.Take()) {
      told.push_back(message);
      const bool lost = message.type == SDEMP_MSG_TYPE_LEFT ||
                        (message.type == SDEMP_MSG_TYPE_JOINED && message.value1 != 0);
      if (rejoinWhenLost && lost && message.value1 == kConnectionFailed) {
        ++rejoins;
        RunOn(worker, [&] { EXPECT_EQ(RT_OK, client->Rejoin()); });
      }
    }
    for (auto& message : meetingMgr.Take()) heard.push_back(message);
  }

  uint64_t userId;
  CRtThread* worker;
  bool rejoinWhenLost = false;
  int rejoins = 0;
  CRtAutoPtr<sdemp_conference_client> client;
  CallbackRecord app;
  CallbackRecord meetingMgr;
  FakeOwner owner;
  std::vector<CallbackRecord::Message> told;
  std::vector<CallbackRecord::Message> heard;
};

class ConferenceClientEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    ASSERT_EQ(RT_OK, m_cache.Initialize(std::string(std::getenv("HOME")) + "/cache", 64, 64, false));
  }
  void TearDown() override {
    OnWorker([&] {
      for (auto& p : m_people)
        if (p->client) p->client->Close(0);
    });
    if (m_server) Pump([&] { return m_server->GetConf().GetClientCount() == 0; });
    OnWorker([&] {
      for (auto& p : m_people) p->client = nullptr;
      if (m_server) m_server->Stop();
      m_server.reset();
      m_access.Stop();
      m_ownAccess.Stop();
      m_session.Stop();
    });
    PumpUntilReliableUdpClosed(m_network, &m_clock);
    RunDeferredDeletions({m_network});
    m_sessionRelay.reset();
    m_accessRelay.reset();
    m_people.clear();
    m_cache.UnInitialize();
  }

  void OnWorker(std::function<void()> aWork) { RunOn(m_network, std::move(aWork)); }
  template <class F>
  auto Worker(F aWork) {
    decltype(aWork()) result{};
    OnWorker([&] { result = aWork(); });
    return result;
  }

  // Polls as the application and lets the network thread work on the virtual clock until the
  // condition holds.
  bool Pump(const std::function<bool()>& aCondition, int aRounds = 3000) {
    return PumpNetwork(m_network, &m_clock, aCondition, aRounds, [&] {
      for (auto& p : m_people) p->Poll();
    });
  }

  // The servers on free ports; the data server the access server names is the session server over
  // the protocol.
  void StartServers(uint8_t aProtocol) {
    OnWorker([&] {
      ASSERT_EQ(RT_OK, m_access.Start(0));
      ASSERT_EQ(RT_OK, m_session.Start(0));
      m_session.AdmitOnlyKeysOf(kClientMeetingSecret);
      m_server = std::make_unique<DempConferenceServer>("7-1", &m_cache);
      m_server->Attach(m_session);
      m_sessionAddresses = Over(aProtocol, m_session.Addresses());
      m_access.SetDataServers(m_sessionAddresses);
      m_session.SetDataServers(m_sessionAddresses);
    });
    ASSERT_EQ(1u, m_sessionAddresses.size());
  }
  // Each new participant joins by asking the access server, at the address given or the common one.
  void Join(int aCount, std::string aAccess = {}) {
    std::string access = std::move(aAccess);
    if (access.empty()) OnWorker([&] { access = Text(m_access.Addresses(), NET_PROTOCOL_TCP); });
    for (int i = 0; i < aCount; ++i) {
      const uint64_t userId = 101 + m_people.size();
      OnWorker([&] { m_people.push_back(std::make_unique<Participant>(userId, &m_cache, m_network)); });
      EXPECT_EQ(RT_OK, Worker([&] {
                  return m_people.back()->client->Join(access, 7 << 16, "site", userId, 0, JoinKeyOf(userId), 0);
                }));
    }
    ASSERT_TRUE(Pump([&] {
      for (auto& p : m_people)
        if (!p->Told(SDEMP_MSG_TYPE_JOINED, 0)) return false;
      return true;
    }));
  }
  int Modify(Participant& aWho, const SdempDataList& aUpdates) {
    return Worker([&] { return aWho.client->Modify(aUpdates); });
  }
  // A create of the value, then modifies, each its own request as the engine makes them.
  void ChangeValue(Participant& aWho, const std::string& aPath, int aFrom, int aTo) {
    for (int i = aFrom; i <= aTo; ++i) {
      SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_BINARY, i == 0 ? SDEMP_ACTION_CREATE : SDEMP_ACTION_MODIFY,
                                       aPath, "v" + std::to_string(i));
      update->param_dw2 = 0xFFFFFFFF;
      ASSERT_EQ(RT_OK, Modify(aWho, {update}));
    }
  }
  void Delete(Participant& aWho, const std::string& aPath) {
    ASSERT_EQ(RT_OK, Modify(aWho, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, aPath, "")}));
  }
  // The participant's copy of the tree: one line per node, path, data type and value, sorted.
  // Read on the worker.
  static std::string TreeOf(Participant& aWho) {
    std::vector<std::string> lines;
    std::function<void(CDempResourceForConf*)> walk = [&](CDempResourceForConf* aNode) {
      for (; aNode; aNode = aNode->Next()) {
        const CRtMessageBlock* value = aNode->GetBinaryValue();
        lines.push_back(aNode->GetFullPath() + " " + std::to_string(aNode->GetDataType()) + " " +
                        (value ? value->FlattenChained() : std::string()));
        walk(aNode->Child());
      }
    };
    walk(aWho.client->GetTree().GetRoot()->Child());
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
  static std::vector<std::string> Expected(int aFrom, int aTo) {
    std::vector<std::string> values;
    for (int i = aFrom; i <= aTo; ++i) values.push_back("v" + std::to_string(i));
    return values;
  }
  // Shares twenty changes of one value from the first participant with the others, in order.
  void ShareChanges() {
    ChangeValue(*m_people[0], "/MeetingMgr/value", 0, 20);
    ASSERT_TRUE(Pump([&] {
      for (size_t i = 1; i < m_people.size(); ++i)
        if (m_people[i]->Values("/MeetingMgr/value").size() < 21) return false;
      return true;
    }));
    for (size_t i = 1; i < m_people.size(); ++i) {
      EXPECT_EQ(Expected(0, 20), m_people[i]->Values("/MeetingMgr/value"));
      for (const auto& message : m_people[i]->heard) EXPECT_EQ(std::this_thread::get_id(), message.thread);
    }
  }

  VirtualClock m_clock;
  CRtThread* m_network = nullptr;
  CMemFileCacheThreadProxy m_cache;
  AccessServer m_access;
  // An access server for a participant whose road to the session server is its own.
  AccessServer m_ownAccess;
  SessionServer m_session;
  std::unique_ptr<testkit::LossyRelay> m_sessionRelay;
  std::unique_ptr<testkit::LossyRelay> m_accessRelay;
  std::vector<ServerAddr> m_sessionAddresses;
  std::unique_ptr<DempConferenceServer> m_server;
  std::vector<std::unique_ptr<Participant>> m_people;
};

class ClientsShareTheTree : public ConferenceClientEndToEndTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(ClientsShareTheTree, ChangesAndMessagesReachTheOthersInOrder) {
  StartServers(GetParam());
  Join(3);
  OnWorker([&] { EXPECT_EQ(3u, m_access.JoinRequests()); });
  ShareChanges();
  // A message for the owner of a resource reaches only its owner, with the sender's user id.
  Participant& a = *m_people[0];
  Participant& b = *m_people[1];
  SdempDataPtr owned = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/MeetingMgr/a", "mine");
  owned->attrib = SDEMP_ATTRIB_OWNED;
  ASSERT_EQ(RT_OK, Modify(a, {owned}));
  ASSERT_TRUE(Pump([&] { return b.Values("/MeetingMgr/a").size() == 1; }));
  CRtMessageBlock message(2, "hi", CRtMessageBlock::DONT_DELETE, 2);
  EXPECT_EQ(RT_OK, Worker([&] { return b.client->SendToPeer("/MeetingMgr/a", 1, &message); }));
  ASSERT_TRUE(Pump([&] {
    for (const auto& heard : a.heard)
      if (heard.type == SDEMP_MSG_TYPE_PEER_MESSAGE) return true;
    return false;
  }));
  const auto& received = a.heard.back();
  EXPECT_EQ("hi", received.bytes);
  EXPECT_EQ(b.userId, received.value2);
  for (const auto& heard : m_people[2]->heard) EXPECT_NE(SDEMP_MSG_TYPE_PEER_MESSAGE, heard.type);
  // No join key went into a log line.
  const std::string logged = LogText();
  for (const auto& p : m_people) EXPECT_EQ(std::string::npos, logged.find(JoinKeyOf(p->userId))) << p->userId;
}

INSTANTIATE_TEST_SUITE_P(Protocols, ClientsShareTheTree, ::testing::Values(NET_PROTOCOL_UDP, NET_PROTOCOL_TCP),
                         [](const auto& info) { return info.param == NET_PROTOCOL_UDP ? "ReliableUdp" : "ReliableTcp"; });

// The access servers in this process listen on IPv4 only: a plain IPv6 socket stands in for one
// named by its IPv6 address, and is asked.
TEST_F(ConferenceClientEndToEndTest, AnAccessServerNamedByItsIPv6AddressIsAskedThere) {
  const int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  socklen_t length = sizeof(address);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener >= 0) ::close(listener);
    GTEST_SKIP() << "no IPv6 loopback on this machine";
  }
  const std::string servers = "[::1]:" + std::to_string(ntohs(address.sin6_port));
  OnWorker([&] { m_people.push_back(std::make_unique<Participant>(101, &m_cache, m_network)); });
  EXPECT_EQ(RT_OK, Worker([&] { return m_people.back()->client->Join(servers, 7 << 16, "site", 101, 0, JoinKeyOf(101), 0); }));
  int asked = -1;
  EXPECT_TRUE(Pump([&] { return (asked = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; }));
  if (asked >= 0) ::close(asked);
  ::close(listener);
}

TEST_F(ConferenceClientEndToEndTest, TheServerPutsAClientOutAndAParticipantClosesTheMeeting) {
  StartServers(NET_PROTOCOL_UDP);
  Join(3);
  Participant& a = *m_people[0];
  Participant& c = *m_people[2];
  EXPECT_TRUE(Worker([&] { return m_server->GetConf().KickOut(c.userId, 203); }));
  ASSERT_TRUE(Pump([&] { return c.Told(SDEMP_MSG_TYPE_LEFT, 203); }));
  EXPECT_EQ(std::vector<uint32_t>{1}, c.owner.m_removed);
  EXPECT_EQ(SDEMP_CONF_STATE_CLOSED, Worker([&] { return c.client->GetState(); }));
  EXPECT_NE(std::this_thread::get_id(), c.told.back().thread);
  // The server hears the client go.
  ASSERT_TRUE(Pump([&] { return m_server->GetConf().GetClientCount() == 2; }));
  // Closing for everyone: the server's answer ends the meeting before the closer's own ten seconds.
  EXPECT_EQ(RT_OK, Worker([&] { return a.client->Close(kMeetingClosedByParticipant); }));
  ASSERT_TRUE(Pump([&] {
    return a.Told(SDEMP_MSG_TYPE_LEFT, kMeetingClosed) && m_people[1]->Told(SDEMP_MSG_TYPE_LEFT, kMeetingClosed);
  }, 300));
  EXPECT_FALSE(a.Told(SDEMP_MSG_TYPE_LEFT, 117));
  for (auto& p : m_people) EXPECT_EQ(std::vector<uint32_t>{1}, p->owner.m_removed);
}

TEST_F(ConferenceClientEndToEndTest, AClientWhoseConnectionBreaksRejoinsAndGetsWhatItMissed) {
  StartServers(NET_PROTOCOL_TCP);
  Join(3);
  ShareChanges();
  Participant& c = *m_people[2];
  // The session server breaks the client's transports; reliable TCP cannot resume them.
  OnWorker([&] {
    for (auto& client : m_session.Clients())
      if (client->userId == c.userId) {
        m_session.Drop(*client);
        break;
      }
  });
  // The loss is told on the worker, and as a left message to the application's poll; the poll may
  // see the session's loss before the worker has told of the server's.
  ASSERT_TRUE(Pump([&] { return c.ToldAny(SDEMP_MSG_TYPE_LEFT) && c.Told(SDEMP_MSG_TYPE_PEER_DISCONNECTED, 1); }));
  ChangeValue(*m_people[0], "/MeetingMgr/value", 21, 25);
  ASSERT_TRUE(Pump([&] { return m_people[1]->Values("/MeetingMgr/value").size() == 26; }));
  c.told.clear();
  EXPECT_EQ(RT_OK, Worker([&] { return c.client->Rejoin(); }));
  ASSERT_TRUE(Pump([&] { return c.Told(SDEMP_MSG_TYPE_JOINED, 0) && c.LastValue("/MeetingMgr/value") == "v25"; }));
  for (const auto& told : c.told) EXPECT_NE(SDEMP_MSG_TYPE_LEFT, told.type);
  EXPECT_EQ(SDEMP_CONF_STATE_JOINED, Worker([&] { return c.client->GetState(); }));
  // And it takes part again.
  ChangeValue(c, "/MeetingMgr/value", 26, 26);
  ASSERT_TRUE(Pump([&] { return m_people[0]->LastValue("/MeetingMgr/value") == "v26"; }));
}

// The network cuts one of three clients, both ways and without a word to either side. The client
// finds out by itself and its application rejoins, again and again while the link stays down;
// the others go on changing the tree meanwhile; once the link heals a rejoin gets through and the
// client holds the same tree as the others.
TEST_F(ConferenceClientEndToEndTest, AClientCutByTheNetworkRejoinsOnItsOwnAndCatchesUp) {
  StartServers(NET_PROTOCOL_UDP);
  // The third reaches its access server and both transports to the session server only through
  // relays.
  m_sessionRelay = std::make_unique<testkit::LossyRelay>(33);
  const uint16_t sessionPort =
      m_sessionRelay->Start(testkit::LossyRelay::Protocol::kUdp, "127.0.0.1", m_sessionAddresses.at(0).nPort);
  ASSERT_NE(0, sessionPort);
  const std::vector<ServerAddr> viaRelay{{"127.0.0.1", sessionPort, NET_PROTOCOL_UDP}};
  uint16_t accessPort = 0;
  OnWorker([&] {
    ASSERT_EQ(RT_OK, m_ownAccess.Start(0));
    m_ownAccess.SetDataServers(viaRelay);
    m_session.SetDataServersOf(103, viaRelay);
    accessPort = Over(NET_PROTOCOL_TCP, m_ownAccess.Addresses()).at(0).nPort;
  });
  m_accessRelay = std::make_unique<testkit::LossyRelay>(34);
  const uint16_t accessRelayPort = m_accessRelay->Start(testkit::LossyRelay::Protocol::kTcp, "127.0.0.1", accessPort);
  ASSERT_NE(0, accessRelayPort);
  Join(2);
  Join(1, "127.0.0.1:" + std::to_string(accessRelayPort));
  Participant& a = *m_people[0];
  Participant& b = *m_people[1];
  Participant& c = *m_people[2];
  c.rejoinWhenLost = true;
  ShareChanges();
  ChangeValue(a, "/MeetingMgr/gone", 0, 0);
  ASSERT_TRUE(Pump([&] { return c.Values("/MeetingMgr/gone").size() == 1; }));

  m_sessionRelay->Cut();
  m_accessRelay->Cut();
  // The client hears the meeting lost; its rejoins fail while the link is down.
  ASSERT_TRUE(Pump([&] { return c.ToldAny(SDEMP_MSG_TYPE_LEFT); }));
  EXPECT_TRUE(c.Told(SDEMP_MSG_TYPE_LEFT, kConnectionFailed));
  ChangeValue(a, "/MeetingMgr/value", 21, 25);
  ChangeValue(b, "/MeetingMgr/new", 0, 2);
  Delete(a, "/MeetingMgr/gone");
  ASSERT_TRUE(Pump([&] {
    return a.LastValue("/MeetingMgr/new") == "v2" && b.LastValue("/MeetingMgr/value") == "v25" &&
           TreeOf(a) == TreeOf(b) && TreeOf(a).find("/MeetingMgr/gone") == std::string::npos;
  }));
  ASSERT_TRUE(Pump([&] { return c.rejoins >= 3; }));
  EXPECT_EQ(1, std::count_if(c.told.begin(), c.told.end(), [](const auto& told) {
              return told.type == SDEMP_MSG_TYPE_JOINED && told.value1 == 0;
            }));
  EXPECT_EQ(std::string::npos, Worker([&] { return TreeOf(c); }).find("/MeetingMgr/new"));

  const size_t toldBeforeHeal = c.told.size();
  m_sessionRelay->Heal();
  m_accessRelay->Heal();
  ASSERT_TRUE(Pump([&] {
    for (size_t i = toldBeforeHeal; i < c.told.size(); ++i)
      // The tree can match before the notice of the value it caught up on reaches the client's list.
      if (c.told[i].type == SDEMP_MSG_TYPE_JOINED && c.told[i].value1 == 0)
        return TreeOf(c) == TreeOf(a) && c.LastValue("/MeetingMgr/value") == "v25";
    return false;
  })) << "a:\n" << Worker([&] { return TreeOf(a); }) << "c:\n" << Worker([&] { return TreeOf(c); });
  EXPECT_EQ(SDEMP_CONF_STATE_JOINED, Worker([&] { return c.client->GetState(); }));
  EXPECT_EQ("v25", c.LastValue("/MeetingMgr/value"));
  EXPECT_EQ("v2", c.LastValue("/MeetingMgr/new"));
  // And it takes part again: the others see what it changes.
  ChangeValue(c, "/MeetingMgr/value", 26, 26);
  ASSERT_TRUE(Pump([&] { return a.LastValue("/MeetingMgr/value") == "v26" && b.LastValue("/MeetingMgr/value") == "v26"; }));
  OnWorker([&] {
    EXPECT_EQ(TreeOf(a), TreeOf(c));
    EXPECT_EQ(TreeOf(b), TreeOf(c));
  });
}

}  // namespace
