/*
 * Drives RUDP connections without a real network, either a client and a server against each other
 * or one side against datagrams built by hand. The connections are driven on the default network
 * thread through RunOn, whose work must be finished when it returns, because the tests capture
 * locals by reference and read the results right after. Capturing transports keep what a side
 * sends until Exchange carries it across, less what a filter refuses. Time comes from a virtual
 * clock, and Run alternates ticks with exchanges, which makes losses and time-outs repeatable.
 */
#include "platform/network/RtRudpConn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LogTestSupport.h"
#include "RudpTestSupport.h"
#include "RuntimeThreads.h"
#include "VirtualClock.h"
#include "platform/network/RtRudpConnClient.h"
#include "platform/network/RtRudpConnServer.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {

const std::string kReset("\x05\xFF", 2);
constexpr int64_t kTickMs = 30;

// Whether a datagram goes through: to the server (up) or to the client.
using Filter = std::function<bool(bool aUp, const std::string& aDatagram)>;

// One data packet is enough; datagrams holding just acknowledgements or handshake packets give
// false.
bool CarriesData(const std::string& aDatagram) {
  for (const PacketFields& packet : ParseDatagram(aDatagram).packets)
    if (packet.type == RUDP_PDU_DATA) return true;
  return false;
}

class RtRudpConnTest : public testing::Test {
 protected:
  void SetUp() override { m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread(); }
  void TearDown() override {
    RunOn(m_network, [this] {
      // A test may have made only one side, and a side may have closed by itself, so both are
      // checked before the disconnect.
      for (CRtRudpConn* conn : {static_cast<CRtRudpConn*>(m_client), static_cast<CRtRudpConn*>(m_server)}) {
        if (conn && !conn->IsClosed()) conn->OnDisconnect(RT_ERROR_NETWORK_CONNECTION_LOST, nullptr);
      }
      m_clientSink.Drop();
      m_serverSink.Drop();
      // Gives back the reference taken in MakeClient or MakeServer. Until then the raw pointers
      // stay valid even after the connection has closed, which the tests use to call IsClosed.
      if (m_client) m_client->ReleaseReference();
      if (m_server) m_server->ReleaseReference();
    });
    Tick();  // the flow control lets go of closed connections on its tick
    RunDeferredDeletions({m_network});
  }

  void MakeServer() {
    RunOn(m_network, [this] {
      m_server = new CRtRudpConnServer;
      // The settings go in before OnConnectIndication, which hands over the link and starts the
      // handshake.
      m_server->SetSendSettings(m_settings);
      m_server->AddReference();
      m_server->SetAcceptor(&m_serverSink, nullptr);
      m_server->OnConnectIndication(RT_OK, &m_serverLink, nullptr);
    });
  }
  void MakeClient() {
    RunOn(m_network, [this] {
      m_client = new CRtRudpConnClient;
      m_client->SetSendSettings(m_settings);
      m_client->AddReference();
      m_client->SetConnector(&m_clientSink, nullptr);
      // The client speaks first: its first sync is in m_clientLink once this call has been
      // handled.
      m_client->OnConnectIndication(RT_OK, &m_clientLink, nullptr);
    });
  }
  void Connect() {
    MakeServer();
    MakeClient();
    Run(300);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(m_clientSink.m_reasons, std::vector<RtResult>{RT_OK});
    ASSERT_EQ(m_serverSink.m_reasons, std::vector<RtResult>{RT_OK});
  }

  // Moves what each side sent to the other side, leaving out what the filter refuses.
  void Exchange(const Filter& aKeep = {}) {
    RunOn(m_network, [&] {
      // The client's datagrams cross first, so an answer the server gives at once still travels
      // back in the same exchange. What the client says to that waits for the next one.
      for (const std::string& datagram : m_clientLink.Take())
        if (!aKeep || aKeep(true, datagram)) m_serverLink.Deliver(datagram);
      for (const std::string& datagram : m_serverLink.Take())
        if (!aKeep || aKeep(false, datagram)) m_clientLink.Deliver(datagram);
    });
  }
  // Moves the clock on and lets the network thread fire what became due.
  void Tick(int64_t aMs = kTickMs) {
    // The clock takes microseconds here, hence the factor 1000.
    m_clock.Advance(aMs * 1000);
    RunOn(m_network, [] {});
    // A second empty task gives the thread another turn for whatever the first turn fired or
    // posted.
    RunOn(m_network, [] {});
  }
  void Run(int64_t aMs, const Filter& aKeep = {}) {
    // Rounds up to whole ticks: Run(100) makes four of them, at 0, 30, 60 and 90, and so moves the
    // clock by 120 ms.
    for (int64_t elapsed = 0; elapsed < aMs; elapsed += kTickMs) {
      Tick();
      Exchange(aKeep);
    }
  }
  void Send(CRtRudpConn* aConn, const std::string& aBytes, RtResult aExpected = RT_OK) {
    RunOn(m_network, [&] {
      // The block refers to the caller's bytes and does not free them, so aBytes has to live until
      // SendData has returned.
      CRtMessageBlock block(static_cast<uint32_t>(aBytes.size()), aBytes.data(), CRtMessageBlock::DONT_DELETE,
                            static_cast<uint32_t>(aBytes.size()));
      EXPECT_EQ(aConn->SendData(block), aExpected);
    });
  }
  void SendWith(CRtRudpConn* aConn, const std::string& aBytes, int aReliability, int aLimit, int aChannel) {
    RunOn(m_network, [&] {
      CRtMessageBlock block(static_cast<uint32_t>(aBytes.size()), aBytes.data(), CRtMessageBlock::DONT_DELETE,
                            static_cast<uint32_t>(aBytes.size()));
      // A limit of 0 means that a lost packet is not sent again; -1 is used for a packet that has
      // to arrive.
      EXPECT_EQ(aConn->SendData(block, aReliability, aLimit, true, false, 2, aChannel), RT_OK);
    });
  }
  // Opens the server by playing the client's part by hand; the next client packet number is 1.
  void OpenServerByHand() {
    MakeServer();
    RunOn(m_network, [this] {
      m_serverLink.Deliver(kSync);
      // The request is the client's reliable packet 0, which is why the next number is 1.
      m_serverLink.Deliver(MakeDatagram({{RUDP_PDU_CONN_REQ, RUDP_RELIABLE, 0, 0, 0, 0, 0, 0, kConnectRequest}}));
      // Acknowledges the range 0 to 0, the server's own first reliable packet, which carries the
      // response.
      m_serverLink.Deliver(MakeDatagram({}, {{0, 0}}));  // the response arrived
    });
    ASSERT_EQ(m_serverSink.m_reasons, std::vector<RtResult>{RT_OK});
    // Clears the handshake out of the link, so that a later Take shows only what the test itself
    // caused.
    RunOn(m_network, [this] { m_serverLink.Take(); });
  }
  // The fields of a packet stand in this order: type, reliability, packet number, channel, index
  // within the channel, split id, fragment index, fragment count, payload. A fragment count of 0
  // marks a packet that is not split. Unreliable packets leave the number at 0.
  void ToServer(const std::vector<PacketFields>& aPackets) {
    RunOn(m_network, [&] { m_serverLink.Deliver(MakeDatagram(aPackets)); });
  }
  void ToClient(const std::string& aDatagram) {
    RunOn(m_network, [&] { m_clientLink.Deliver(aDatagram); });
  }

  VirtualClock m_clock;
  LogSandbox m_box;
  // Most cases follow the protocol's own timing, tick by tick.
  RtRudpSendSettings m_settings = RtRudpSendSettings::Classic();
  CRtThread* m_network = nullptr;
  // Own port first, then the peer's: the server, on {2000, 1000}, reports 1000 as its client's
  // port.
  CapturingTransport m_clientLink{1000, 2000};
  CapturingTransport m_serverLink{2000, 1000};
  RecordingSink m_clientSink;
  RecordingSink m_serverSink;
  // Raw pointers, each backed by one reference taken by hand; null until the matching Make
  // function has run.
  CRtRudpConnClient* m_client = nullptr;
  CRtRudpConnServer* m_server = nullptr;
};

TEST_F(RtRudpConnTest, HandshakeOpensBothEndsAndDataFlowsBothWaysInOrder) {
  MakeServer();
  MakeClient();
  std::vector<std::string> up;
  Run(100, [&](bool aUp, const std::string& aDatagram) {
    if (aUp) up.push_back(aDatagram);
    return true;
  });
  // The handshake has to start with the bare sync and go on with a datagram that holds nothing but
  // the connect request.
  ASSERT_GE(up.size(), 2u);
  EXPECT_EQ(up[0], kSync);
  const ParsedDatagram request = ParseDatagram(up[1]);
  ASSERT_EQ(request.packets.size(), 1u);
  EXPECT_EQ(request.packets[0].type, RUDP_PDU_CONN_REQ);
  EXPECT_EQ(request.packets[0].payload, kConnectRequest);
  EXPECT_EQ(m_clientSink.m_reasons, std::vector<RtResult>{RT_OK});
  EXPECT_EQ(m_serverSink.m_reasons, std::vector<RtResult>{RT_OK});
  EXPECT_EQ(m_server->GetClientAddr().GetPort(), 1000);
  uint32_t type = 0;
  RunOn(m_network, [&] { m_client->GetOption(RT_OPT_TRANSPORT_TYPE, &type); });
  EXPECT_EQ(type, 0x120002u);

  Send(m_client, "one");
  Send(m_client, "two");
  Send(m_server, "back");
  Run(100);
  EXPECT_EQ(m_serverSink.m_messages, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(m_clientSink.m_messages, std::vector<std::string>{"back"});
}

TEST_F(RtRudpConnTest, SendBeforeTheOpenIsRefusedAndDataOvertakingTheResponseIsKeptForTheOpen) {
  MakeServer();
  MakeClient();
  // Refused, not queued: "early" must not turn up later in any message list.
  Send(m_client, "early", RT_ERROR_NOT_AVAILABLE);
  Run(kTickMs);  // sync, echo and the request
  // Carries the request up. The server opens as soon as it accepts the request, without knowing
  // that its response got lost.
  Exchange([](bool aUp, const std::string&) { return aUp; });  // the response is lost
  ASSERT_EQ(m_serverSink.m_reasons, std::vector<RtResult>{RT_OK});
  Send(m_server, "first");
  Tick();
  // The response never arrives before the data: only the data gets through for now.
  Exchange([](bool aUp, const std::string& aDatagram) { return aUp || CarriesData(aDatagram); });
  // The data has arrived, but the user must not hear of messages before the open, so it is held
  // back.
  EXPECT_TRUE(m_clientSink.m_reasons.empty());
  // Long enough for the server to repeat its response; the client then opens and hands over the
  // data it kept.
  Run(600);
  EXPECT_EQ(m_clientSink.m_reasons, std::vector<RtResult>{RT_OK});
  EXPECT_EQ(m_clientSink.m_messages, std::vector<std::string>{"first"});
}

TEST_F(RtRudpConnTest, SilentServerGetsFiveSyncsAndTheLastOneItsOwnWait) {
  MakeClient();
  std::vector<int64_t> syncSeconds;
  int64_t failedAt = -1;
  for (int64_t second = 0; second <= 60 && failedAt < 0; ++second) {
    // The link is emptied before the sink is looked at, so a sync sent in this second is booked
    // under it.
    RunOn(m_network, [&] {
      for (const std::string& datagram : m_clientLink.Take()) {
        EXPECT_EQ(datagram, kSync);
        syncSeconds.push_back(second);
      }
    });
    if (!m_clientSink.m_reasons.empty()) failedAt = second;
    Tick(1000);
  }
  // The waits between the syncs are 1, 5, 10 and 15 s. The fifth goes out at 31 s and has 20 s of
  // its own, which puts the failure at 51 s.
  EXPECT_EQ(syncSeconds, (std::vector<int64_t>{0, 1, 6, 16, 31}));
  // The fifth sync may still be echoed: the attempt fails only after its own wait.
  EXPECT_EQ(m_clientSink.m_reasons, std::vector<RtResult>{RT_ERROR_TIMEOUT});
  EXPECT_EQ(failedAt, 51);
}

TEST_F(RtRudpConnTest, LostEchoIsAnsweredAgainWhenTheClientRepeatsItsSync) {
  MakeServer();
  MakeClient();
  bool echoDropped = false;
  Run(1500, [&](bool aUp, const std::string& aDatagram) {
    // The assignment sets the flag and its negation returns false, so exactly the first echo is
    // dropped. The 1500 ms of the run cover the client's repeat after one second.
    if (!aUp && aDatagram == kSync && !echoDropped) return !(echoDropped = true);
    return true;
  });
  EXPECT_TRUE(echoDropped);
  EXPECT_EQ(m_clientSink.m_reasons, std::vector<RtResult>{RT_OK});
  EXPECT_EQ(m_serverSink.m_reasons, std::vector<RtResult>{RT_OK});
}

TEST_F(RtRudpConnTest, ClientJudgesTheConnectResponse) {
  struct Case {
    std::string body;
    RtResult reason;
  } cases[] = {{Bytes({1, 0}), RT_OK},
               {Bytes({1, 0x35}), RT_ERROR_NETWORK_SERVER_REFUSED},
               {Bytes({2, 0}), RT_ERROR_NETWORK_HANDSHAKE_FAILED},
               {Bytes({1}), RT_ERROR_NETWORK_HANDSHAKE_FAILED}};
  for (const Case& c : cases) {
    RecordingSink sink;
    CapturingTransport link(1000, 2000);
    CRtRudpConnClient* client = nullptr;
    RunOn(m_network, [&] {
      client = new CRtRudpConnClient;
      client->AddReference();
      client->SetConnector(&sink, nullptr);
      client->OnConnectIndication(RT_OK, &link, nullptr);
      // The test plays the server: the echo lets the client send its request, and the response
      // follows as reliable packet 0.
      link.Deliver(kSync);
      link.Deliver(MakeDatagram({{RUDP_PDU_CONN_RESP, RUDP_RELIABLE, 0, 0, 0, 0, 0, 0, c.body}}));
    });
    EXPECT_EQ(sink.m_reasons, std::vector<RtResult>{c.reason}) << c.body.size() << " " << int(c.body[0]);
    RunOn(m_network, [&] {
      // Only the accepted case may still be open. Sink and link are locals of this round, so the
      // client has to let go of both before they are destroyed.
      if (!client->IsClosed()) client->OnDisconnect(RT_ERROR_NETWORK_CONNECTION_LOST, nullptr);
      sink.Drop();
      client->ReleaseReference();
    });
    Tick();
    RunDeferredDeletions({m_network});
  }
}

TEST_F(RtRudpConnTest, ServerAnswersABadConnectRequestWithARefusalAndCloses) {
  MakeServer();
  RunOn(m_network, [this] {
    m_serverLink.Deliver(kSync);
    std::string bad = kConnectRequest;
    bad[1] = 0x77;  // magic
    m_serverLink.Deliver(MakeDatagram({{RUDP_PDU_CONN_REQ, RUDP_RELIABLE, 0, 0, 0, 0, 0, 0, bad}}));
  });
  // Copied without a tick in between: the echo and the refusal both have to leave at once.
  const std::vector<std::string> sent = m_serverLink.m_sent;
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], kSync);
  const ParsedDatagram answer = ParseDatagram(sent[1]);
  ASSERT_EQ(answer.packets.size(), 1u);
  // The same two bytes that the client reports as RT_ERROR_NETWORK_SERVER_REFUSED.
  EXPECT_EQ(answer.packets[0].payload, Bytes({1, 0x35}));
  EXPECT_TRUE(m_server->IsClosed());
  // The acceptor hears nothing of an attempt that did not get through the handshake.
  EXPECT_TRUE(m_serverSink.m_reasons.empty());
}

TEST_F(RtRudpConnTest, FirstDatagramOtherThanASyncResetsTheServerConnection) {
  MakeServer();
  // The server does not wait for its handshake limit here; it answers with a reset and closes at
  // once.
  RunOn(m_network, [this] { m_serverLink.Deliver("xyz"); });
  EXPECT_EQ(m_serverLink.m_sent, std::vector<std::string>{kReset});
  EXPECT_TRUE(m_server->IsClosed());
}

TEST_F(RtRudpConnTest, HandshakesEndInTimeOnBothSides) {
  // The server gives the whole handshake three seconds.
  MakeServer();
  RunOn(m_network, [this] { m_serverLink.Deliver(kSync); });
  // 2900 ms lie just inside the three seconds, and the 200 ms that follow bring it to 3100.
  Tick(2900);
  EXPECT_FALSE(m_server->IsClosed());
  Tick(200);
  EXPECT_TRUE(m_server->IsClosed());
  EXPECT_TRUE(m_serverSink.m_reasons.empty());

  // A client whose request was acknowledged but never answered gives up after 15 s.
  MakeClient();
  ToClient(kSync);
  // With its request acknowledged the client has nothing left to repeat, so what ends the attempt
  // is the limit for the answer as a whole. Sixteen ticks of one second reach past the 15 s.
  ToClient(MakeDatagram({}, {{0, 0}}));
  for (int i = 0; i < 16 && m_clientSink.m_reasons.empty(); ++i) Tick(1000);
  EXPECT_EQ(m_clientSink.m_reasons, std::vector<RtResult>{RT_ERROR_NETWORK_CONNECT_TIMEOUT});
}

TEST_F(RtRudpConnTest, HandshakesUnderWayAreCapped) {
  std::vector<CRtRudpConnServer*> pending;
  std::vector<std::unique_ptr<CapturingTransport>> links;
  RunOn(m_network, [&] {
    // Runs once more than the cap allows, so the last server is the one turned away.
    for (int i = 0; i <= CRtRudpConnServer::kMaxHandshaking; ++i) {
      links.push_back(std::make_unique<CapturingTransport>(2000, uint16_t(3000 + i)));
      auto* server = new CRtRudpConnServer;
      server->AddReference();
      server->OnConnectIndication(RT_OK, links.back().get(), nullptr);
      CRtMessageBlock sync(2, kSync.data(), CRtMessageBlock::DONT_DELETE, 2);
      // The sync makes a connection count as being in its handshake; the first is answered with an
      // echo, the one beyond the cap with a reset.
      server->OnReceive(sync, nullptr);
      pending.push_back(server);
    }
  });
  EXPECT_EQ(links.front()->m_sent, std::vector<std::string>{kSync});
  EXPECT_EQ(links.back()->m_sent, std::vector<std::string>{kReset});
  EXPECT_TRUE(pending.back()->IsClosed());
  RunOn(m_network, [&] {
    for (CRtRudpConnServer* server : pending) {
      if (!server->IsClosed()) server->OnDisconnect(RT_ERROR_NETWORK_CONNECTION_LOST, nullptr);
      server->ReleaseReference();
    }
  });
  RunDeferredDeletions({m_network});
  // The count is shared by all server connections. A closed one that failed to give its place back
  // would shrink the room for later ones.
  EXPECT_EQ(CRtRudpConnServer::GetHandshakingCount(), 0);
}

TEST_F(RtRudpConnTest, ReliablePacketsAreDeliveredOnceAndOrderedChannelsWaitForTheirTurn) {
  OpenServerByHand();
  // On channel 3 the indexes 1 and 2 have to wait for index 0. Channel 4 keeps its own turn, so
  // its index 0 is delivered straight away.
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 2, 3, 1, 0, 0, 0, "o1"},
            {RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 3, 3, 2, 0, 0, 0, "o2"},
            {RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 4, 4, 0, 0, 0, 0, "other channel"}});
  EXPECT_EQ(m_serverSink.m_messages, std::vector<std::string>{"other channel"});
  // Index 0 is delivered and sets the two waiting packets free in order.
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 1, 3, 0, 0, 0, 0, "o0"}});
  // Recognised by its packet number 1, which has been seen, so "o0" is not delivered twice.
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 1, 3, 0, 0, 0, 0, "o0"}});  // a copy
  EXPECT_EQ(m_serverSink.m_messages, (std::vector<std::string>{"other channel", "o0", "o1", "o2"}));
  EXPECT_EQ(m_server->GetWaitingCount(3), 0u);

  // Sequenced: what is older than the newest seen is dropped; 0 after 65535 is newer.
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE_SEQ, 5, 6, 5, 0, 0, 0, "s5"},
            {RUDP_PDU_DATA, RUDP_RELIABLE_SEQ, 6, 6, 3, 0, 0, 0, "s3"},
            {RUDP_PDU_DATA, RUDP_UNRELIABLE_SEQ, 0, 7, 30000, 0, 0, 0, "u30000"},
            {RUDP_PDU_DATA, RUDP_UNRELIABLE_SEQ, 0, 7, 60000, 0, 0, 0, "u60000"},
            {RUDP_PDU_DATA, RUDP_UNRELIABLE_SEQ, 0, 7, 65535, 0, 0, 0, "u65535"},
            {RUDP_PDU_DATA, RUDP_UNRELIABLE_SEQ, 0, 7, 0, 0, 0, 0, "u0"},
            {RUDP_PDU_DATA, RUDP_UNRELIABLE_SEQ, 0, 7, 65535, 0, 0, 0, "u65535 again"}});
  // Indexes are compared modulo 65536. 30000 to 60000 and 60000 to 65535 are steps forward, and
  // 65535 to 0 is a step of 1. Going from 0 to 65535 is one step back, so the last packet is
  // dropped, just as 3 is after 5.
  EXPECT_EQ(m_serverSink.m_messages,
            (std::vector<std::string>{"other channel", "o0", "o1", "o2", "s5", "u30000", "u60000", "u65535", "u0"}));

  // Every number is acknowledged, the copy's again.
  Tick();
  Tick();
  std::vector<CRtRudpAckRanges::Range> acks;
  RunOn(m_network, [&] {
    for (const std::string& datagram : m_serverLink.Take())
      for (const auto& range : ParseDatagram(datagram).acks) acks.push_back(range);
  });
  // The numbers came as 2, 3, 4, 1, 1, 5, 6 and have to be merged into one range. Number 0 was
  // acknowledged during the opening.
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].minIndex, 1);
  EXPECT_EQ(acks[0].maxIndex, 6);
}

TEST_F(RtRudpConnTest, OrderedChannelHoldsNoCopyOfAWaitingIndexAndNothingBehindItsTurn) {
  OpenServerByHand();
  // Two packets of a hostile peer claim index 2: the second would outlive the first and, once
  // the index came round again 65536 messages later, stand in for the genuine message.
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 1, 0, 2, 0, 0, 0, "two"},
            {RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 2, 0, 2, 0, 0, 0, "impostor"}});
  // The second packet has a fresh number, so it is not a copy on that level; it is the taken place
  // for index 2 that keeps it out.
  EXPECT_EQ(m_server->GetWaitingCount(0), 1u);
  // Indexes 0 and 1 are delivered and release the waiting 2, so the turn moves on to 3. The last
  // packet claims index 1 again, which lies behind the turn, and is dropped instead of stored.
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 3, 0, 0, 0, 0, 0, "zero"},
            {RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 4, 0, 1, 0, 0, 0, "one"},
            {RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, 5, 0, 1, 0, 0, 0, "behind"}});
  EXPECT_EQ(m_serverSink.m_messages, (std::vector<std::string>{"zero", "one", "two"}));
  EXPECT_EQ(m_server->GetWaitingCount(0), 0u);
  EXPECT_FALSE(m_server->IsClosed());
}

TEST_F(RtRudpConnTest, PeerThatNeverFillsItsOrderingGapIsDisconnectedBeforeItsPacketsPileUp) {
  OpenServerByHand();
  const std::string payload(1400, 'p');
  size_t held = 0;
  RunOn(m_network, [&] {
    // Index 0 never comes; every later one waits for it.
    for (uint16_t n = 1; n < 20000 && !m_server->IsClosed(); ++n) {
      m_serverLink.Deliver(MakeDatagram({{RUDP_PDU_DATA, RUDP_RELIABLE_ORDER, n, 0, n, 0, 0, 0, payload}}));
      held = std::max(held, m_server->GetWaitingCount(0));
    }
  });
  EXPECT_TRUE(m_server->IsClosed());
  EXPECT_EQ(m_serverSink.m_disconnects, std::vector<RtResult>{RT_ERROR_NETWORK_INVALID_PDU});
  // Each waiting packet is charged its overhead on top of the payload, so the payloads alone have
  // to stay below the bound.
  EXPECT_LT(held * payload.size(), CRtRudpConn::kMaxWaitingCost);
  EXPECT_TRUE(m_serverSink.m_messages.empty());
}

TEST_F(RtRudpConnTest, SplitPayloadIsDeliveredOnceWhenItsLastFragmentArrives) {
  OpenServerByHand();
  // Fragments are joined by their index, not by arrival: they come as 2, 0 and 1 and have to read
  // "aabbcc".
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 3, 0, 0, 9, 2, 3, "cc"}});
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 1, 0, 0, 9, 0, 3, "aa"}});
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 1, 0, 0, 9, 0, 3, "aa"}});  // a copy
  // Three datagrams have arrived for a packet of three fragments, but one was a copy. Counting
  // arrivals would complete the packet without its middle.
  EXPECT_TRUE(m_serverSink.m_messages.empty());
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 2, 0, 0, 9, 1, 3, "bb"}});
  EXPECT_EQ(m_serverSink.m_messages, std::vector<std::string>{"aabbcc"});
  EXPECT_EQ(m_server->GetAssemblyCount(), 0u);
}

TEST_F(RtRudpConnTest, HostileDatagramsAreDroppedWithoutHarmingWhatCameBefore) {
  OpenServerByHand();
  // A fragment whose index is not below its count cannot complete anything.
  ToServer({{RUDP_PDU_DATA, RUDP_UNRELIABLE, 0, 0, 0, 4, 2, 2, "x"}});
  EXPECT_EQ(m_server->GetAssemblyCount(), 0u);
  // An acknowledgement range with its maximum below its minimum drops the whole datagram.
  RunOn(m_network, [this] {
    // The acknowledgement part is written by hand: one range with minimum 5 and maximum 2.
    BitStream bad;
    bad.WriteOneBit();
    bad.WriteCompressed(uint16_t(1));
    bad.WriteZeroBit();
    CRtRudpPacketCodec::WriteU16(bad, 5);
    CRtRudpPacketCodec::WriteU16(bad, 2);
    std::string datagram(reinterpret_cast<const char*>(bad.GetData()), size_t(bad.GetNumberOfBytesUsed()));
    // An intact data packet follows the bad range, without the first byte that MakeDatagram puts
    // in front. Its text must not appear among the messages.
    datagram += MakeDatagram({{RUDP_PDU_DATA, RUDP_UNRELIABLE, 0, 0, 0, 0, 0, 0, "behind"}}).substr(1);
    m_serverLink.Deliver(datagram);
  });
  // A truncated packet ends the datagram; the packet before it is taken in.
  std::string truncated = MakeDatagram({{RUDP_PDU_DATA, RUDP_UNRELIABLE, 0, 0, 0, 0, 0, 0, "kept"},
                                        {RUDP_PDU_DATA, RUDP_UNRELIABLE, 0, 0, 0, 0, 0, 0, "cut off"}});
  // Cuts into the payload of the second packet and leaves the first one whole.
  truncated.resize(truncated.size() - 3);
  RunOn(m_network, [&] { m_serverLink.Deliver(truncated); });
  // An unknown type once open is logged and ignored.
  ToServer({{99, RUDP_UNRELIABLE, 0, 0, 0, 0, 0, 0, "?"}});
  EXPECT_EQ(m_serverSink.m_messages, std::vector<std::string>{"kept"});
  EXPECT_FALSE(m_server->IsClosed());
}

TEST_F(RtRudpConnTest, MissingNumberIsGivenUpAfterTenSecondsAndALateCopyIsDropped) {
  OpenServerByHand();
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 2, 0, 0, 0, 0, 0, "two"}});
  Tick(5000);
  // Number 3 arrives, so 1 remains the only hole in the sequence.
  ToServer({{RUDP_PDU_KEEPALIVE, RUDP_RELIABLE, 3, 0, 0, 0, 0, 0, ""}});
  // The hole was noticed when number 2 came; 5000 + 5100 ms make it 10.1 s old, past the limit.
  Tick(5100);
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 4, 0, 0, 0, 0, 0, "four"}});
  EXPECT_EQ(m_server->GetRecvDropPackets(), 1);
  // Number 1 was never delivered, but it has been given up and counts as dealt with, so the text
  // is discarded.
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 1, 0, 0, 0, 0, 0, "one, late"}});
  EXPECT_EQ(m_serverSink.m_messages, (std::vector<std::string>{"two", "four"}));
}

TEST_F(RtRudpConnTest, UnfinishedAssembliesArePurgedReliableOnesAfterTheSendersOwnLimit) {
  OpenServerByHand();
  ToServer({{RUDP_PDU_DATA, RUDP_UNRELIABLE, 0, 0, 0, 7, 0, 2, "u"}});
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 1, 0, 0, 8, 0, 2, "r"}});
  uint16_t number = 2;
  // One keep-alive per second with the next reliable number keeps the connection from being taken
  // for lost and leaves no hole in the sequence.
  auto keepAliveFor = [&](int seconds) {
    for (int i = 0; i < seconds; ++i) {
      Tick(1000);
      ToServer({{RUDP_PDU_KEEPALIVE, RUDP_RELIABLE, number++, 0, 0, 0, 0, 0, ""}});
    }
  };
  keepAliveFor(11);
  ToServer({{RUDP_PDU_DATA, RUDP_UNRELIABLE, 0, 0, 0, 20, 0, 2, "new"}});
  // At 11 s, id 7 is gone, which leaves 8 and the new 20.
  EXPECT_EQ(m_server->GetAssemblyCount(), 2u);  // the unreliable one went after 10 s
  keepAliveFor(10);
  ToServer({{RUDP_PDU_DATA, RUDP_UNRELIABLE, 0, 0, 0, 21, 0, 2, "newer"}});
  // At 21 s, id 8 has passed its 20 s. Id 20 is only 10 s old and still there, so 20 and 21 make
  // two.
  EXPECT_EQ(m_server->GetAssemblyCount(), 2u);  // the reliable one went after 20 s
  EXPECT_FALSE(m_server->IsClosed());
}

TEST_F(RtRudpConnTest, FragmentsThatNeverCompleteAreHeldWithinABound) {
  OpenServerByHand();
  const std::string payload(1400, 'f');
  // The number of payloads that surely exceeds the bound: the division rounds down, so one is
  // added.
  const size_t fragmentsToPassTheBound = CRtRudpConn::kMaxAssemblyCost / payload.size() + 1;
  size_t held = 0;
  RunOn(m_network, [&] {
    // Unreliable fragments of four packets of 65535 fragments each, none ever whole.
    for (size_t n = 0; n < fragmentsToPassTheBound + 2000; ++n) {
      // Deals the fragments out to four split ids in turn, with rising indexes in each: n = 9
      // becomes id 1, index 2.
      const uint16_t splitId = static_cast<uint16_t>(n % 4);
      const uint16_t index = static_cast<uint16_t>(n / 4);
      m_serverLink.Deliver(MakeDatagram({{RUDP_PDU_DATA, RUDP_UNRELIABLE, 0, 0, 0, splitId, index, 65535, payload}}));
      held = std::max(held, m_server->GetAssemblyCost());
    }
  });
  EXPECT_LE(held, CRtRudpConn::kMaxAssemblyCost);
  EXPECT_LT(m_server->GetAssemblyCost(), CRtRudpConn::kMaxAssemblyCost);
  // The unreliable ones may be lost: the connection lives on and a split packet still arrives whole.
  EXPECT_FALSE(m_server->IsClosed());
  // Sent after the flood and in reverse order; it shows that there is room again and that
  // reassembly still works.
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 1, 0, 0, 100, 1, 2, "bb"}});
  ToServer({{RUDP_PDU_DATA, RUDP_RELIABLE, 2, 0, 0, 100, 0, 2, "aa"}});
  EXPECT_EQ(m_serverSink.m_messages, std::vector<std::string>{"aabb"});

  // Reliable fragments were acknowledged and cannot be dropped: past the bound the peer goes.
  RunOn(m_network, [&] {
    // Starts at 3 because the two fragments above used the numbers 1 and 2.
    for (uint16_t n = 3; n < fragmentsToPassTheBound + 10 && !m_server->IsClosed(); ++n) {
      m_serverLink.Deliver(MakeDatagram({{RUDP_PDU_DATA, RUDP_RELIABLE, n, 0, 0, 200, n, 65535, payload}}));
      held = std::max(held, m_server->GetAssemblyCost());
    }
  });
  EXPECT_TRUE(m_server->IsClosed());
  EXPECT_EQ(m_serverSink.m_disconnects, std::vector<RtResult>{RT_ERROR_NETWORK_INVALID_PDU});
  // The bound is noticed with the fragment that crosses it, so the cost may exceed it by that one
  // fragment, overhead and payload together.
  EXPECT_LE(held, CRtRudpConn::kMaxAssemblyCost + CRtRudpConn::kWaitingPacketOverhead + payload.size());
}

TEST_F(RtRudpConnTest, KeepAliveIsAcknowledgedAtOnceAndShutdownClosesWithItsReason) {
  OpenServerByHand();
  ToServer({{RUDP_PDU_KEEPALIVE, RUDP_RELIABLE, 1, 0, 0, 0, 0, 0, ""}});
  // No tick lies between the keep-alive and this check: its acknowledgement must already be in the
  // link.
  RunOn(m_network, [this] {
    const std::vector<std::string> sent = m_serverLink.Take();
    ASSERT_EQ(sent.size(), 1u);
    const ParsedDatagram ack = ParseDatagram(sent[0]);
    ASSERT_EQ(ack.acks.size(), 1u);
    EXPECT_EQ(ack.acks[0].minIndex, 1);
  });
  ToServer({{RUDP_PDU_SHUTDOWN, RUDP_RELIABLE_ORDER, 2, 0, 0, 0, 0, 0, ""}});
  EXPECT_EQ(m_serverSink.m_disconnects, std::vector<RtResult>{RT_ERROR_NETWORK_PEER_SHUTDOWN});
  EXPECT_TRUE(m_server->IsClosed());
  RunOn(m_network, [this] {
    const std::vector<std::string> sent = m_serverLink.Take();
    ASSERT_EQ(sent.size(), 1u);  // the shutdown's acknowledgement left before the close
    EXPECT_EQ(ParseDatagram(sent[0]).acks.at(0).minIndex, 2);
  });
}

TEST_F(RtRudpConnTest, PayloadsAboveTheUnsplitLimitTravelAsFragments) {
  Connect();
  // 1163 bytes are the most that travels in one piece; one byte more is split.
  for (size_t size : {size_t(1163), size_t(1164), size_t(5000)}) {
    const std::string payload(size, char('a' + size % 26));
    Send(m_client, payload);
    Tick();
    size_t dataDatagrams = 0;
    RunOn(m_network, [&] {
      for (const std::string& datagram : m_clientLink.m_sent) dataDatagrams += CarriesData(datagram);
    });
    // Fragments carry up to 1157 bytes, rounded up to whole ones: 1164 gives 2320 / 1157 = 2, and
    // 5000 gives 6156 / 1157 = 5. For 1163 the formula would say 2, so that size is handled apart.
    EXPECT_EQ(dataDatagrams, size == 1163 ? 1u : (size + 1156) / 1157) << size;
    Exchange();
    Run(100);
    ASSERT_FALSE(m_serverSink.m_messages.empty());
    EXPECT_EQ(m_serverSink.m_messages.back(), payload);
  }
}

TEST_F(RtRudpConnTest, MtuIsClampedSoThatThePeerAcceptsEveryPacket) {
  Connect();
  uint32_t mtu = 4000;
  RunOn(m_network, [&] {
    m_client->SetOption(RT_OPT_RUDP_MTU_SIZE, &mtu);
    // Read back into the same variable, which then holds the value in force instead of the 4000
    // asked for.
    m_client->GetOption(RT_OPT_RUDP_MTU_SIZE, &mtu);
  });
  EXPECT_EQ(mtu, 1531u);
  // 32 bytes below the clamped size of 1531, which leaves room for the headers.
  const std::string largest(1499, 'u');
  const std::string large(3000, 'o');
  SendWith(m_client, largest, RUDP_UNRELIABLE, 0, 0);
  Send(m_client, large);
  Tick();
  RunOn(m_network, [&] {
    for (const std::string& datagram : m_clientLink.m_sent) EXPECT_LE(datagram.size(), 1531u);
  });
  Exchange();
  Run(100);
  EXPECT_EQ(m_serverSink.m_messages, (std::vector<std::string>{largest, large}));
}

TEST_F(RtRudpConnTest, SendBufferRefusesUntilTheUserIsToldItMaySendAgain) {
  Connect();
  Send(m_client, std::string(8191, 'a'));
  Send(m_client, std::string(2000, 'b'));  // accepted: 8191 is below the limit
  // 8191 + 2000 = 10191 bytes are waiting, which is over the limit. The check looks at what is
  // already queued, not at the size of the new message.
  Send(m_client, "c", RT_ERROR_PARTIAL_DATA);
  Run(300);
  EXPECT_EQ(m_clientSink.m_sendable, 1);
  // The refused "c" was not kept, so the user has to send it again after being told; it must show
  // up once in the bytes.
  Send(m_client, "c");
  Run(100);
  EXPECT_EQ(m_serverSink.m_bytes, std::string(8191, 'a') + std::string(2000, 'b') + "c");
}

TEST_F(RtRudpConnTest, EveryMessageArrivesOnceInOrderWhenEveryThirdDatagramIsLost) {
  Connect();
  uint32_t buffer = 1 << 20;
  // The messages add up to more than 42000 bytes, which the default limit could refuse while
  // losses hold the queue up.
  RunOn(m_network, [&] { m_client->SetOption(RT_OPT_SEND_BUFFER_MAX_SIZE, &buffer); });
  std::string sent;
  int count = 0;
  // Counts both directions together, so acknowledgements get lost as well and packets that did
  // arrive are sent again. Those copies must not reach the user.
  const Filter lossy = [&](bool, const std::string&) { return ++count % 3 != 0; };
  for (int i = 0; i < 30; ++i) {
    const std::string message = "message " + std::to_string(i) + std::string(size_t(i * 97), '.');
    sent += message;
    Send(m_client, message);
    Run(kTickMs, lossy);
  }
  Run(3000, lossy);
  EXPECT_EQ(m_serverSink.m_bytes, sent);
  EXPECT_EQ(m_serverSink.m_messages.size(), 30u);
}

TEST_F(RtRudpConnTest, OrderedPacketThatTheSenderGaveUpNoLongerBlocksItsChannel) {
  Connect();
  SendWith(m_client, "given up", RUDP_RELIABLE_ORDER, 0, 2);
  Tick();
  RunOn(m_network, [this] { m_clientLink.Take(); });  // lost, and never resent
  // Second on channel 2, so the server would wait for the first without end if it were not led
  // past the gap.
  SendWith(m_client, "after", RUDP_RELIABLE_ORDER, -1, 2);
  Run(2000);
  EXPECT_EQ(m_serverSink.m_messages, std::vector<std::string>{"after"});
  EXPECT_EQ(m_server->GetWaitingCount(2), 0u);
  EXPECT_EQ(m_client->GetSendDropPackets(), 1);
}

TEST_F(RtRudpConnTest, DataFlushedAtDisconnectIsDeliveredUnderLossBeforeTheClose) {
  Connect();
  Send(m_client, "last");
  Send(m_client, "words");
  int dropped = 0;
  RunOn(m_network, [this] { m_client->Disconnect(RT_OK); });
  EXPECT_FALSE(m_client->IsClosed());  // still owes the peer its data
  // The first two datagrams from the client are lost and the way back stays open. Data and
  // shutdown have to be repeated, and the shutdown may take effect only once the data is
  // delivered.
  Run(3000, [&](bool aUp, const std::string&) { return !aUp || ++dropped > 2; });
  EXPECT_EQ(m_serverSink.m_messages, (std::vector<std::string>{"last", "words"}));
  EXPECT_EQ(m_serverSink.m_disconnects, std::vector<RtResult>{RT_ERROR_NETWORK_PEER_SHUTDOWN});
  EXPECT_TRUE(m_client->IsClosed());
  EXPECT_TRUE(m_clientSink.m_disconnects.empty());  // the user let go: it hears nothing more
}

TEST_F(RtRudpConnTest, DefaultSettingsSendWithoutWaitingForTheTickAndRepeatALostPacketSoon) {
  // Replaced before Connect, because MakeServer and MakeClient hand m_settings over when they
  // create the connections.
  m_settings = RtRudpSendSettings();
  Connect();
  RunOn(m_network, [this] {
    m_clientLink.Take();
    m_serverLink.Take();
  });
  // Both sends run in one task, so they have to be gathered and leave together once the thread has
  // finished it.
  RunOn(m_network, [this] {  // sent while handling one event
    for (std::string text : {"one", "two"}) {
      CRtMessageBlock block(static_cast<uint32_t>(text.size()), text.data(), CRtMessageBlock::DONT_DELETE,
                            static_cast<uint32_t>(text.size()));
      EXPECT_EQ(m_client->SendData(block), RT_OK);
    }
  });
  RunOn(m_network, [] {});  // the thread is done with the sends: no time passes
  std::vector<std::string> sent;
  RunOn(m_network, [&] { sent = m_clientLink.Take(); });
  ASSERT_EQ(sent.size(), 1u);  // both in one datagram
  EXPECT_EQ(ParseDatagram(sent[0]).packets.size(), 2u);
  RunOn(m_network, [&] { m_serverLink.Deliver(sent[0]); });
  EXPECT_EQ(m_serverSink.m_messages, (std::vector<std::string>{"one", "two"}));
  Tick(10);
  RunOn(m_network, [&] { sent = m_serverLink.Take(); });
  ASSERT_EQ(sent.size(), 1u);  // the acknowledgement, a moment later
  EXPECT_FALSE(ParseDatagram(sent[0]).acks.empty());

  // While little is in flight a packet goes twice, the copy on the first tick 10 ms after it:
  // one loss costs no time-out (240 ms in the classic timing).
  RunOn(m_network, [&] { m_clientLink.Deliver(sent[0]); });
  Send(m_client, "lost");
  RunOn(m_network, [] {});
  // Throws the first copy away.
  RunOn(m_network, [this] { m_clientLink.Take(); });
  // Two ticks of 30 ms, far less than a time-out, so only the early copy can explain that "lost"
  // arrives.
  Run(60);
  EXPECT_EQ(m_serverSink.m_messages, (std::vector<std::string>{"one", "two", "lost"}));
}

TEST_F(RtRudpConnTest, SilentPeerEndsTheConnectionAsLost) {
  Connect();
  // Everything from the server is dropped while the client's datagrams still get through, so the
  // client has to notice the silence by itself within 21 s.
  Run(21000, [](bool aUp, const std::string&) { return aUp; });
  EXPECT_EQ(m_clientSink.m_disconnects, std::vector<RtResult>{RT_ERROR_NETWORK_CONNECTION_LOST});
}

}  // namespace
