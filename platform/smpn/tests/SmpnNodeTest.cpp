#include "platform/smpn/SmpnNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/connprovider/tests/ProviderTestSupport.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/network/tests/VirtualClock.h"
#include "platform/smpn/SmpnClientConnectResponse.h"
#include "platform/smpn/SmpnSessionProvider.h"
#include "servers/conference/AccessServer.h"
#include "servers/conference/ParticipantKey.h"
#include "servers/conference/SessionServer.h"
#include "testing/LossyRelay.h"

namespace {
constexpr const char* kMeetingSecret = "meeting-secret";

// What a session's owner and its peer's user hear, in order, as short texts.
class SessionRecorder : public ISmpnSessionSink, public ISmpnPeerSink {
 public:
  void OnSessionJoin(int result, uint32_t serverTime) override {
    m_events.push_back("join " + std::to_string(result));
    m_serverTime = serverTime;
  }
  void OnSessionLeft(int reason) override { m_events.push_back("left " + std::to_string(reason)); }
  void OnPeerJoin(uint64_t peerId, bool isServer, ISmpnPeer* peer, const std::string&, uint32_t) override {
    m_events.push_back("peer " + std::to_string(peerId) + " " + std::to_string(int(isServer)));
    m_peer = peer;
    peer->SetSink(this);
  }
  void OnPeerData(CRtMessageBlock& data) override { m_data.push_back(data.FlattenChained()); }
  int OnPeerSend(int channel) override {
    if (channel == 1) m_dataWritable = true;
    return 0;
  }
  void OnPeerDisconnect(int reason) override { m_events.push_back("disconnect " + std::to_string(reason)); }

  std::vector<std::string> m_events;
  std::vector<std::string> m_data;
  uint32_t m_serverTime = 0;
  ISmpnPeer* m_peer = nullptr;
  bool m_dataWritable = false;
};

class SmpnNodeTest : public testing::Test {
 protected:
  void SetUp() override {
    RunOn(m_network, [this] {
      ASSERT_EQ(RT_OK, m_access.Start(0));
      ASSERT_EQ(RT_OK, m_session.Start(0));
      m_session.AdmitOnlyKeysOf(kMeetingSecret);
      m_access.SetDataServers(m_session.Addresses());
    });
  }
  void TearDown() override {
    RunOn(m_network, [this] {
      for (CSmpnNode* node : m_nodes) {
        node->Leave(0);
        node->ReleaseReference();
      }
      m_nodes.clear();
      m_access.Stop();
      m_session.Stop();
    });
    EXPECT_TRUE(Tick([this] { return RudpConnectionsHeld(m_network) == 0; }));
    RunDeferredDeletions({m_network});
  }

  // A session held by the test, with the recorder as its sink. Call on the network thread.
  CSmpnNode* NewNode(SessionRecorder& recorder) {
    auto* node = static_cast<CSmpnNode*>(CSmpnSessionProvider::Instance()->CreateSession("1-2"));
    node->AddReference();
    static_cast<ISmpnSession*>(node)->SetSink(&recorder);
    m_nodes.push_back(node);
    return node;
  }

  // With the key the site hands the user.
  RtResult Join(CSmpnNode* node, const std::vector<ServerAddr>& servers, int flags = 0, uint64_t user = 7) {
    return node->Join_session(servers, 3, "site", "1-2", ParticipantKey::Of(kMeetingSecret, user), user, 0, flags);
  }

  // A node joined directly to the session server, once both its transports are up.
  CSmpnNode* OpenDirectly(SessionRecorder& recorder) {
    CSmpnNode* node = nullptr;
    RunOn(m_network, [&] {
      node = NewNode(recorder);
      EXPECT_EQ(RT_OK, Join(node, m_session.Addresses(), 1));
    });
    EXPECT_TRUE(Tick([&] { return recorder.m_dataWritable; }));
    return node;
  }

  // Runs the network thread on the virtual clock (30 ms steps, up to a minute) until the
  // condition, read on that thread, holds.
  // With aRealMsPerStep, the condition is polled for that long in real time before the virtual
  // clock moves on, so that a peer forwarding in real time (the lossy relay) keeps up with it.
  bool Tick(const std::function<bool()>& aCondition, int aSteps = 2000, int aRealMsPerStep = 0) {
    for (int step = 0; step < aSteps; ++step) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(aRealMsPerStep);
      do {
        bool met = false;
        RunOn(m_network, [&] { met = aCondition(); });
        if (met) return true;
      } while (std::chrono::steady_clock::now() < until);
      m_clock.Advance(CRtTimeValue(0, 30000));
    }
    return false;
  }

  // Access-server addresses of one protocol.
  std::vector<ServerAddr> AccessOver(uint8_t protocol) {
    std::vector<ServerAddr> addresses;
    for (const ServerAddr& addr : m_access.Addresses())
      if (addr.nType == protocol) addresses.push_back(addr);
    return addresses;
  }

  VirtualClock m_clock;
  CRtThread* m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  AccessServer m_access;
  SessionServer m_session;
  std::vector<CSmpnNode*> m_nodes;
};

std::string Text(const std::vector<std::string>& events) {
  std::string text;
  for (const std::string& event : events) text += event + ";";
  return text;
}

// Over either protocol: two clients join through the access server, the session opens (join
// before peer), both transports come up, and session data goes from one to the other on the
// channel it was sent on.
TEST_F(SmpnNodeTest, ClientsJoinThroughTheAccessServerAndExchangeData) {
  for (uint8_t protocol : {NET_PROTOCOL_TCP, NET_PROTOCOL_UDP}) {
    SCOPED_TRACE(int(protocol));
    SessionRecorder first, second;
    const uint32_t requestsBefore = m_access.JoinRequests();
    CSmpnNode* a = nullptr;
    CSmpnNode* b = nullptr;
    RunOn(m_network, [&] {
      a = NewNode(first);
      b = NewNode(second);
      EXPECT_EQ(RT_OK, Join(a, AccessOver(protocol), 0, 7));
      EXPECT_EQ(RT_OK, Join(b, AccessOver(protocol), 0, 8));
    });
    ASSERT_TRUE(Tick([&] { return first.m_dataWritable && second.m_dataWritable; }));
    RunOn(m_network, [&] {
      EXPECT_EQ("join 0;peer 65535 1;", Text(first.m_events));
      EXPECT_EQ(CSmpnNode::SESSION_OPEN, a->GetStatus());
      EXPECT_NE(0u, first.m_serverTime);
      CRtMessageBlock command(7, "command", CRtMessageBlock::DONT_DELETE, 7);
      CRtMessageBlock data(4, "data", CRtMessageBlock::DONT_DELETE, 4);
      EXPECT_EQ(RT_OK, first.m_peer->SendData(command, 0));
      EXPECT_EQ(RT_OK, first.m_peer->SendData(data, 1));
    });
    ASSERT_TRUE(Tick([&] { return second.m_data.size() == 2; }));
    RunOn(m_network, [&] {
      std::vector<std::string> received = second.m_data;
      std::sort(received.begin(), received.end());
      EXPECT_EQ((std::vector<std::string>{"command", "data"}), received);
      EXPECT_EQ(requestsBefore + 2, m_access.JoinRequests());
      ASSERT_EQ(2u, m_session.Clients().size());
      for (auto& client : m_session.Clients()) EXPECT_NE(nullptr, client->data.Get()) << "data transport bound";
      // Leaving closes both transports: the server forgets the client.
      a->Leave(0);
      b->Leave(0);
    });
    ASSERT_TRUE(Tick([&] { return m_session.Clients().empty(); }));
  }
}

TEST_F(SmpnNodeTest, JoinArgumentsAndStates) {
  SessionRecorder recorder;
  RunOn(m_network, [&] {
    auto* bare = static_cast<CSmpnNode*>(CSmpnSessionProvider::Instance()->CreateSession("1-2"));
    bare->AddReference();
    EXPECT_EQ(RT_ERROR_NOT_INITIALIZED, Join(bare, m_access.Addresses()));
    bare->ReleaseReference();
    CSmpnNode* node = NewNode(recorder);
    EXPECT_EQ(RT_ERROR_INVALID_ARG, Join(node, {}));
    EXPECT_EQ(RT_OK, Join(node, m_access.Addresses()));
    EXPECT_EQ(RT_ERROR_OUT_OF_MEMORY, Join(node, m_access.Addresses()));  // a ping is running
    CRtMessageBlock data(1, "x", CRtMessageBlock::DONT_DELETE, 1);
    EXPECT_EQ(RT_ERROR_INVALID_STATE, node->SendData(data, 0));
    uint32_t limit = 100;
    EXPECT_EQ(RT_ERROR_OUT_OF_MEMORY, node->SetOption(CServerPort::OPTION_UPLOAD_LIMIT, &limit));
    node->Leave(0);  // the join under way must not reach the recorder once it is gone
  });
}

// Every way a join ends before the session opens reaches the owner once, with its reason.
TEST_F(SmpnNodeTest, FailedJoinsAreReportedOnce) {
  const uint16_t closed = FreeLoopbackPort(SOCK_STREAM);
  struct Case {
    const char* name;
    std::function<void(AccessServer&, SessionServer&)> setup;
    std::vector<ServerAddr> accessServers;  // empty: the access server's own
    const char* events;
  };
  const Case cases[] = {
      {"access server refuses", [](AccessServer& a, SessionServer&) { a.SetResult(50); }, {}, "left 50;"},
      {"access server silent", [](AccessServer& a, SessionServer&) { a.SetAnswer(AccessServer::Answer::Silence); }, {},
       "left 11000;"},
      {"access server answers another pdu",
       [](AccessServer& a, SessionServer&) { a.SetAnswer(AccessServer::Answer::WrongPdu); }, {}, "left 11000;"},
      {"access server answers a cut join response",
       [](AccessServer& a, SessionServer&) { a.SetAnswer(AccessServer::Answer::Garbage); }, {}, "left 11000;"},
      {"no access server", [](AccessServer&, SessionServer&) {}, {{"127.0.0.1", closed, NET_PROTOCOL_TCP}},
       "left 11000;"},
      {"data servers that do not resolve",
       [](AccessServer& a, SessionServer&) { a.SetDataServers({{"no-such-host.invalid", 1, NET_PROTOCOL_TCP}}); }, {},
       "left 11001;"},
      {"session server unreachable",
       [&](AccessServer& a, SessionServer&) { a.SetDataServers({{"127.0.0.1", closed, NET_PROTOCOL_TCP}}); }, {},
       "left 11001;"},
      {"session server refuses", [](AccessServer&, SessionServer& s) { s.SetRefusal(7); }, {}, "left 7;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRecorder recorder;
    CSmpnNode* node = nullptr;
    RunOn(m_network, [&] {
      m_access.SetResult(0);
      m_access.SetAnswer(AccessServer::Answer::JoinResponse);
      m_access.SetDataServers(m_session.Addresses());
      m_session.SetRefusal(0);
      c.setup(m_access, m_session);
      node = NewNode(recorder);
      EXPECT_EQ(RT_OK, Join(node, c.accessServers.empty() ? AccessOver(NET_PROTOCOL_TCP) : c.accessServers));
    });
    ASSERT_TRUE(Tick([&] { return !recorder.m_events.empty(); }));
    // Nothing more comes, not even when the join answer's time is long over.
    m_clock.Advance(CRtTimeValue(CSmpnNode::kJoinAnswerSeconds + 1));
    Tick([] { return false; }, 20);
    RunOn(m_network, [&] {
      EXPECT_EQ(c.events, Text(recorder.m_events));
      EXPECT_EQ(CSmpnNode::SESSION_CLOSED, node->GetStatus());
    });
  }
}

// A join that cannot even start (no address of a protocol that connects) fails at once instead of
// leaving the owner waiting.
TEST_F(SmpnNodeTest, JoinThatCannotStartIsRefused) {
  SessionRecorder recorder;
  RunOn(m_network, [&] {
    CSmpnNode* node = NewNode(recorder);
    EXPECT_EQ(RT_ERROR_INVALID_ARG, Join(node, {{"127.0.0.1", 1, NET_PROTOCOL_HTTP}}));
    EXPECT_EQ(CSmpnNode::SESSION_CLOSED, node->GetStatus());
    EXPECT_EQ(RT_ERROR_INVALID_ARG, Join(node, {{"127.0.0.1", 1, NET_PROTOCOL_RUDP}}, 1));
    EXPECT_EQ(CSmpnNode::SESSION_CLOSED, node->GetStatus());
    EXPECT_EQ(RT_OK, Join(node, AccessOver(NET_PROTOCOL_TCP)));  // and may join again
    node->Leave(0);  // the join under way must not reach the recorder once it is gone
  });
}

// A join whose answer does not come in time closes its link to the access server: an answer that
// comes after all reaches nobody, and the session server never sees the client.
TEST_F(SmpnNodeTest, JoinThatTimedOutClosesItsAccessLinkSoALateAnswerJoinsNothing) {
  SessionRecorder recorder;
  const uint32_t requestsBefore = m_access.JoinRequests();
  RunOn(m_network, [&] {
    m_access.SetAnswer(AccessServer::Answer::Silence);
    EXPECT_EQ(RT_OK, Join(NewNode(recorder), AccessOver(NET_PROTOCOL_TCP)));
  });
  ASSERT_TRUE(Tick([&] { return m_access.JoinRequests() == requestsBefore + 1; }));
  m_clock.Advance(CRtTimeValue(CSmpnNode::kJoinAnswerSeconds));
  ASSERT_TRUE(Tick([&] { return !recorder.m_events.empty(); }));
  EXPECT_TRUE(Tick([&] { return m_access.ConnectionsHeld() == 0; })) << "the access link stays open";

  size_t answered = 0;
  RunOn(m_network, [&] { answered = m_access.AnswerLate(); });
  EXPECT_EQ(0u, answered);
  EXPECT_FALSE(Tick([&] { return !m_session.Clients().empty(); }, 50)) << "the late answer joined the session server";
  RunOn(m_network, [&] { EXPECT_EQ("left 11000;", Text(recorder.m_events)); });
}

// The data transport that cannot be established ends the session for its owner, instead of a
// session whose data channel answers 10013 for ever.
TEST_F(SmpnNodeTest, DataTransportThatCannotBeEstablishedIsReported) {
  const uint16_t closed = FreeLoopbackPort(SOCK_STREAM);
  SessionRecorder recorder;
  CRtMessageBlock data(1, "x", CRtMessageBlock::DONT_DELETE, 1);
  RunOn(m_network, [&] {
    m_session.SetDataServers({{"127.0.0.1", closed, NET_PROTOCOL_TCP}});
    EXPECT_EQ(RT_OK, Join(NewNode(recorder), m_session.Addresses(), 1));
  });
  ASSERT_TRUE(Tick([&] { return recorder.m_events.size() >= 4; }));
  RunOn(m_network, [&] {
    ASSERT_EQ(4u, recorder.m_events.size());
    EXPECT_EQ("join 0;peer 65535 1;", Text({recorder.m_events[0], recorder.m_events[1]}));
    EXPECT_EQ(recorder.m_events[2].substr(0, 5), "left ");
    EXPECT_EQ(recorder.m_events[3].substr(0, 11), "disconnect ");
    EXPECT_EQ(RT_ERROR_OUT_OF_MEMORY, recorder.m_peer->SendData(data, 0));  // no server port any more
  });
}

// A second direct join replaces the server port: the first one's transports are closed (the server
// sees its client go), and the port is freed.
TEST_F(SmpnNodeTest, DirectJoinReplacesThePortAndClosesTheOldOne) {
  SessionRecorder recorder;
  CSmpnNode* node = OpenDirectly(recorder);
  ASSERT_TRUE(recorder.m_dataWritable);
  RunOn(m_network, [&] {
    ASSERT_EQ(1u, m_session.Clients().size());
    const uint64_t before = RtGetAssertFailedCount();
    recorder.m_dataWritable = false;
    EXPECT_EQ(RT_OK, Join(node, m_session.Addresses(), 1));
    EXPECT_EQ(before + 1, RtGetAssertFailedCount());  // "!m_svr_port"
  });
  // Until the new data transport is up too: the recorder must outlive what the node tells it.
  ASSERT_TRUE(Tick([&] {
    return recorder.m_events.size() == 4 && m_session.Clients().size() == 1 && recorder.m_dataWritable;
  }));
  RunOn(m_network, [&] {
    EXPECT_EQ("join 0;peer 65535 1;join 0;peer 65535 1;", Text(recorder.m_events));
    EXPECT_EQ(CSmpnNode::SESSION_OPEN, node->GetStatus());
  });
}

// A connect response that comes again on the open session (repeated, replayed, or a refusal)
// changes nothing: no second data transport, no second join or peer, the session stays open.
TEST_F(SmpnNodeTest, ConnectResponseOnTheOpenSessionIsIgnored) {
  SessionRecorder recorder;
  CSmpnNode* node = OpenDirectly(recorder);
  ASSERT_TRUE(recorder.m_dataWritable);
  IConnection* dataTransport = nullptr;
  RunOn(m_network, [&] {
    ASSERT_EQ(1u, m_session.Clients().size());
    SessionClient& client = *m_session.Clients().front();
    dataTransport = client.data.Get();
    for (uint32_t result : {0u, 7u}) {
      CSmpnClientConnectResponse response;
      response.m_server_peer_id = SessionServer::kServerPeerId;
      response.m_result = result;
      response.m_data_servers = m_session.Addresses();
      CRtMessageBlock block(response.GetLength());
      ASSERT_EQ(RT_OK, response.Encode(block));
      EXPECT_EQ(RT_OK, client.command->SendData(block));
    }
    // Sent behind the responses on the same transport: once it is here, they were handled.
    CRtMessageBlock marker(6, "marker", CRtMessageBlock::DONT_DELETE, 6);
    EXPECT_EQ(RT_OK, m_session.Send(client, 0, marker));
  });
  ASSERT_TRUE(Tick([&] { return recorder.m_data.size() == 1; }));
  // Time for a second data transport, were one started, to reach the server.
  Tick([] { return false; }, 50);
  RunOn(m_network, [&] {
    EXPECT_EQ("join 0;peer 65535 1;", Text(recorder.m_events));
    EXPECT_EQ(CSmpnNode::SESSION_OPEN, node->GetStatus());
    ASSERT_EQ(1u, m_session.Clients().size());
    EXPECT_EQ(dataTransport, m_session.Clients().front()->data.Get());
    CRtMessageBlock data(4, "data", CRtMessageBlock::DONT_DELETE, 4);
    EXPECT_EQ(RT_OK, recorder.m_peer->SendData(data, 1));
  });
}

// A session that loses its transport tells both sinks, and its sends find no server port.
TEST_F(SmpnNodeTest, LostTransportEndsTheOpenSession) {
  SessionRecorder recorder;
  RunOn(m_network, [&] { EXPECT_EQ(RT_OK, Join(NewNode(recorder), AccessOver(NET_PROTOCOL_UDP))); });
  ASSERT_TRUE(Tick([&] { return recorder.m_dataWritable; }));
  RunOn(m_network, [&] { m_session.DropClients(); });
  ASSERT_TRUE(Tick([&] { return recorder.m_events.size() == 4; }));
  RunOn(m_network, [&] {
    EXPECT_EQ("left ", recorder.m_events[2].substr(0, 5));
    EXPECT_EQ("disconnect ", recorder.m_events[3].substr(0, 11));
    CRtMessageBlock data(1, "x", CRtMessageBlock::DONT_DELETE, 1);
    EXPECT_EQ(RT_ERROR_OUT_OF_MEMORY, recorder.m_peer->SendData(data, 0));
  });
}

// Through a relay that loses a fifth of the datagrams each way, a session over reliable UDP opens
// and its data arrives whole and in order on both channels.
TEST_F(SmpnNodeTest, SessionOverALossyRelay) {
  testkit::LossyRelay relay(20261214);
  testkit::LossyRelay::Impairments loss;
  loss.lossRate = 0.2;
  relay.SetImpairments(loss);
  uint16_t serverPort = 0;
  RunOn(m_network, [&] { serverPort = m_session.Addresses().at(1).nPort; });
  const uint16_t relayPort = relay.Start(testkit::LossyRelay::Protocol::kUdp, "127.0.0.1", serverPort);
  ASSERT_NE(0, relayPort);
  const std::vector<ServerAddr> viaRelay{{"127.0.0.1", relayPort, NET_PROTOCOL_UDP}};
  // What reaches the server, by channel.
  struct ServerSide : SessionServerSink {
    void OnClientData(SessionClient&, int channel, CRtMessageBlock* payload) override {
      received[channel].push_back(payload ? payload->FlattenChained() : "");
    }
    std::vector<std::string> received[2];
  } server;
  std::vector<std::string>* received = server.received;
  SessionRecorder recorder;
  RunOn(m_network, [&] {
    m_session.SetDataServers(viaRelay);
    m_session.SetSink(&server);
    EXPECT_EQ(RT_OK, Join(NewNode(recorder), viaRelay, 1));
  });
  ASSERT_TRUE(Tick([&] { return recorder.m_dataWritable; }, 2000, 5));
  std::vector<std::string> sent;
  RunOn(m_network, [&] {
    for (int i = 0; i < 20; ++i) {
      sent.push_back("message " + std::to_string(i));
      CRtMessageBlock block(uint32_t(sent.back().size()), sent.back().data(), CRtMessageBlock::DONT_DELETE,
                            uint32_t(sent.back().size()));
      EXPECT_EQ(RT_OK, recorder.m_peer->SendData(block, 0));
      EXPECT_EQ(RT_OK, recorder.m_peer->SendData(block, 1));
    }
  });
  ASSERT_TRUE(Tick([&] { return received[0].size() == 20 && received[1].size() == 20; }, 2000, 5));
  EXPECT_EQ(sent, received[0]);
  EXPECT_EQ(sent, received[1]);
  EXPECT_GT(relay.GetCounters().dropped, 0u);
  RunOn(m_network, [&] { m_session.SetSink(nullptr); });
}
}  // namespace
