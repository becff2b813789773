// Conference clients against the loopback conference servers over real sockets: each joins by
// asking an access server, opens its session at the session server and shares the data-exchange
// server's tree. The clients live on the network thread, as on the controller's worker; the
// test's thread polls as the application does.

#include <gtest/gtest.h>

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
#include "servers/conference/SessionServer.h"

namespace {

constexpr int kMeetingClosedByParticipant = 1;
constexpr const char* kJoinKey = "JoinKey-7f3a9c";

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
  Participant(uint64_t aUserId, IMemFileCache* aCache) : userId(aUserId) {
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
  // The application's poll: what the callbacks heard is kept.
  void Poll() {
    if (!client) return;
    client->CheckNotification(0);
    for (auto& message : app.Take()) told.push_back(message);
    for (auto& message : meetingMgr.Take()) heard.push_back(message);
  }

  uint64_t userId;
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
      m_session.Stop();
    });
    PumpUntilReliableUdpClosed(m_network, &m_clock);
    RunDeferredDeletions({m_network});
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
      m_server = std::make_unique<DempConferenceServer>("7-1", &m_cache);
      m_server->Attach(m_session);
      m_sessionAddresses = Over(aProtocol, m_session.Addresses());
      m_access.SetDataServers(m_sessionAddresses);
      m_session.SetDataServers(m_sessionAddresses);
    });
    ASSERT_EQ(1u, m_sessionAddresses.size());
  }
  // Each participant joins by asking the access server.
  void Join(int aCount) {
    std::string access;
    OnWorker([&] { access = Text(m_access.Addresses(), NET_PROTOCOL_TCP); });
    for (int i = 0; i < aCount; ++i) {
      OnWorker([&] { m_people.push_back(std::make_unique<Participant>(101 + i, &m_cache)); });
      EXPECT_EQ(RT_OK, Worker([&] {
                  return m_people.back()->client->Join(access, 7 << 16, "site", 101 + i, 0, kJoinKey, 0);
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
  SessionServer m_session;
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
  // The join key went into no log line.
  EXPECT_EQ(std::string::npos, LogText().find(kJoinKey));
}

INSTANTIATE_TEST_SUITE_P(Protocols, ClientsShareTheTree, ::testing::Values(NET_PROTOCOL_UDP, NET_PROTOCOL_TCP),
                         [](const auto& info) { return info.param == NET_PROTOCOL_UDP ? "ReliableUdp" : "ReliableTcp"; });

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
    return a.Told(SDEMP_MSG_TYPE_LEFT, kMeetingClosedByParticipant) &&
           m_people[1]->Told(SDEMP_MSG_TYPE_LEFT, kMeetingClosedByParticipant);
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

}  // namespace
