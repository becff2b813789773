// Reliable TCP end to end, client and server, through the lossy relay: delayed streams with
// round trips of 60 to 125 ms that are cut now and then. The relay cannot drop bytes inside a
// TCP stream without breaking it, so for reliable TCP loss shows as cuts of the stream.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "RlbTcpTestSupport.h"
#include "RuntimeThreads.h"
#include "VirtualClock.h"
#include "platform/network/RtAcceptorTcp.h"
#include "platform/network/RtConnAcceptorT.h"
#include "platform/network/RtConnRlbTcpServer.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "testing/LossyRelay.h"

namespace {
using testkit::LossyRelay;

// One end of the conversation: sends its messages as fast as the connection takes them and
// keeps everything it receives.
class StreamEnd : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  explicit StreamEnd(std::vector<std::string> aOutgoing) : m_outgoing(std::move(aOutgoing)) {}

  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    if (aReason == RT_OK) {
      // The reference taken here belongs to this object until Close gives it back. The sink is set
      // before the first send, so that a refused send can be resumed through OnSend.
      m_transport = aTrpt;
      m_transport->AddReference();
      m_transport->OpenWithSink(this);
      // 80 messages of up to 3000 bytes can exceed this limit, and SendData then refuses until
      // there is room again. That exercises the OnSend path.
      int32_t bufferSize = 65536;
      m_transport->SetOption(RT_OPT_SEND_BUFFER_MAX_SIZE, &bufferSize);
    }
    m_signal.Notify([&] { m_connectReason = aReason; });
    if (aReason == RT_OK) Pump();
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    std::string message = aData.FlattenChained();
    m_signal.Notify([&] { m_received.push_back(message); });
  }
  void OnSend(IRtTransport*) override { Pump(); }
  void OnDisconnect(RtResult aReason, IRtTransport*) override {
    m_signal.Notify([&] { m_disconnectReason = aReason; });
    Close();
  }

  void Pump() {
    // m_next moves on after a successful send alone, so a refused message is offered again by the
    // next Pump: none is skipped or queued twice. The chain is destroyed in both cases, as it
    // stays with the caller.
    while (m_transport && m_next < m_outgoing.size()) {
      CRtMessageBlock* data = NewChain(m_outgoing[m_next]);
      RtResult rv = m_transport->SendData(*data);
      data->DestroyChained();
      if (rv != RT_OK) return;  // OnSend resumes
      ++m_next;
    }
  }
  void Close() {
    // A second call does nothing, which matters because both OnDisconnect and the fixture's Stop
    // close this end. Clearing the pointer also ends the loop in Pump.
    if (!m_transport) return;
    m_transport->Disconnect(RT_OK);
    m_transport->ReleaseReference();
    m_transport = nullptr;
  }
  size_t ReceivedCount() {
    // The network thread appends to m_received while the test thread polls its size.
    std::lock_guard<std::mutex> lock(m_signal.Mutex());
    return m_received.size();
  }

  Signal m_signal;
  std::vector<std::string> m_outgoing;
  size_t m_next = 0;
  IRtTransport* m_transport = nullptr;
  std::vector<std::string> m_received;
  // In both reasons -1 means that the callback has not come yet; the tests wait for it to change
  // or check that it did not.
  RtResult m_connectReason = -1;
  RtResult m_disconnectReason = -1;
};

// The same seed gives the same messages, so a failure can be repeated. Message 27 starts with
// "27:" and is filled with 'b', as 27 % 26 is 1. Its size is drawn from 1 to 3000, and a very
// small size cuts into the number itself.
std::vector<std::string> Messages(uint32_t aSeed, size_t aCount) {
  std::mt19937 random(aSeed);
  std::vector<std::string> messages;
  for (size_t i = 0; i < aCount; ++i) {
    std::string message = std::to_string(i) + ":";
    message.resize(1 + random() % 3000, static_cast<char>('a' + i % 26));
    messages.push_back(message);
  }
  return messages;
}

class RtConnRlbTcpRelayTest : public testing::Test {
 protected:
  void SetUp() override { m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread(); }
  void TearDown() override { Stop(); }

  // A fresh server and client pair with their messages.
  void StartServer() {
    // Each end gets a copy of its list, so m_fromClient and m_fromServer stay unchanged for the
    // comparison and for the next round.
    m_client = std::make_unique<StreamEnd>(m_fromClient);
    m_server = std::make_unique<StreamEnd>(m_fromServer);
    RunOn(m_network, [&] {
      // Kept in a variable to read the port back from its handle: listening on port 0 lets the
      // system choose a free one.
      auto* base = new CRtAcceptorTcp;
      m_acceptor = new CConnAcceptorT<CRtConnRlbTcpServer>(base, new CConnAcceptorSinkT<CRtConnRlbTcpServer>,
                                                           CRtConnectionManager::CTYPE_RELIABLE_TCP, 0);
      m_acceptor->AddReference();
      ASSERT_EQ(RT_OK, m_acceptor->StartListen(m_server.get(), CRtInetAddr("127.0.0.1", 0)));
      m_serverPort = LoopbackPeer::LocalPort(base->GetHandle());
    });
  }
  void Stop() {
    // Without an acceptor there is nothing to undo, so this can run before the first StartServer
    // and again in TearDown.
    if (!m_acceptor) return;
    RunOn(m_network, [&] {
      // Both ends let go of their transports before the connector and the acceptor are released.
      // The deferred deletions run before Stop returns, ahead of the moment StartServer replaces
      // the two StreamEnd objects that served as sinks.
      m_client->Close();
      m_server->Close();
      if (m_connector) {
        m_connector->CancelConnect();
        m_connector->ReleaseReference();
        m_connector = nullptr;
      }
      m_acceptor->StopListen(RT_OK);
      m_acceptor->ReleaseReference();
      m_acceptor = nullptr;
    });
    RunDeferredDeletions({m_network});
  }

  void Connect(uint16_t aPort) {
    RunOn(m_network, [&] {
      ASSERT_EQ(RT_OK, CRtConnectionManager::Instance()->CreateConnectionClient(CRtConnectionManager::CTYPE_RELIABLE_TCP,
                                                                                 m_connector));
      m_connector->AsycConnect(m_client.get(), CRtInetAddr("127.0.0.1", aPort));
    });
    ASSERT_TRUE(m_client->m_signal.WaitFor([&] { return m_client->m_connectReason != -1; }));
    ASSERT_EQ(RT_OK, m_client->m_connectReason);
  }
  void Tick(const CRtTimeValue& aBy) {
    m_clock.Advance(aBy);
    RunOn(m_network, [] {});
    RunOn(m_network, [] {});
  }
  // After a cut the client reconnects 100 ms later on the protocol's clock. The resume is over
  // once the server's answer has passed the relay: a cut before it ends the session for good.
  bool Resume(LossyRelay& aRelay) {
    // Taken before the reconnect, so that a larger value later on can come from nothing but the
    // server's answer on the new stream.
    const uint64_t answeredBefore = aRelay.GetCounters().tcpBytesToClient;
    bool reconnected = false;
    // Up to 20 steps of 100 ms, 2 s on the virtual clock. The real wait inside gives the relay's
    // stream time to appear before the clock moves again.
    for (int step = 0; step < 20 && !reconnected; ++step) {
      Tick(CRtTimeValue(0, 100000));
      reconnected = WaitUntil([&] { return aRelay.GetTcpStreamCount() > 0; }, std::chrono::milliseconds(300));
    }
    return reconnected && WaitUntil([&] { return aRelay.GetCounters().tcpBytesToClient > answeredBefore; });
  }

  LogSandbox m_box;
  VirtualClock m_clock;
  CRtThread* m_network = nullptr;
  CConnAcceptorT<CRtConnRlbTcpServer>* m_acceptor = nullptr;
  uint16_t m_serverPort = 0;
  IRtConnector* m_connector = nullptr;
  // Different seeds give the two directions different data, so a message delivered to the wrong
  // end would show.
  std::vector<std::string> m_fromClient = Messages(1, 80);
  std::vector<std::string> m_fromServer = Messages(2, 80);
  std::unique_ptr<StreamEnd> m_client;
  std::unique_ptr<StreamEnd> m_server;
};
}  // namespace

TEST_F(RtConnRlbTcpRelayTest, EveryMessageArrivesOnceAndInOrderAcrossCuts) {
  struct Case {
    double loss;
    int cuts;
  } cases[] = {{0.0, 0}, {0.02, 1}, {0.10, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loss);
    Stop();
    StartServer();
    LossyRelay relay(7);
    relay.SetImpairments({c.loss, 0, 0, 30, 32});
    uint16_t port = relay.Start(LossyRelay::Protocol::kTcp, "127.0.0.1", m_serverPort);
    ASSERT_NE(0, port);
    Connect(port);
    for (int cut = 1; cut <= c.cuts; ++cut) {
      // Cut while data flows both ways.
      const size_t mark = m_fromClient.size() * cut / (c.cuts + 1);
      ASSERT_TRUE(WaitUntil([&] { return m_server->ReceivedCount() >= mark; }));
      relay.CutTcp();
      ASSERT_TRUE(Resume(relay));
    }
    ASSERT_TRUE(m_server->m_signal.WaitFor([&] { return m_server->m_received.size() == m_fromClient.size(); }, 20));
    ASSERT_TRUE(m_client->m_signal.WaitFor([&] { return m_client->m_received.size() == m_fromServer.size(); }, 20));
    // Gives the network thread one more turn, so that a duplicate still in its queue would be
    // recorded before the lists are compared.
    RunOn(m_network, [] {});
    EXPECT_EQ(m_fromClient, m_server->m_received);
    EXPECT_EQ(m_fromServer, m_client->m_received);
    // Neither end was told of a disconnect: the cuts stay hidden from the users as long as the
    // session is resumed.
    EXPECT_EQ(-1, m_client->m_disconnectReason);
    EXPECT_EQ(-1, m_server->m_disconnectReason);
  }
}

TEST_F(RtConnRlbTcpRelayTest, NoRouteBackWithinTheDeadlineEndsBothSidesWithTheirCodes) {
  StartServer();
  LossyRelay relay(11);
  relay.SetImpairments({0, 0, 0, 30, 32});
  uint16_t port = relay.Start(LossyRelay::Protocol::kTcp, "127.0.0.1", m_serverPort);
  ASSERT_NE(0, port);
  Connect(port);
  // The client's success alone does not show that the server's user has its connection, so this is
  // awaited before the cut.
  ASSERT_TRUE(m_server->m_signal.WaitFor([&] { return m_server->m_connectReason == RT_OK; }));
  relay.CutTcp();
  relay.Stop();  // every reconnection attempt is refused from now on
  // At most 105 steps of 100 ms, 10.5 s, which goes past the ten-second deadline; the loop ends
  // sooner once the client reports.
  for (int step = 0; step < 105 && m_client->m_disconnectReason == -1; ++step) Tick(CRtTimeValue(0, 100000));
  ASSERT_TRUE(m_client->m_signal.WaitFor([&] { return m_client->m_disconnectReason != -1; }));
  EXPECT_EQ(RT_ERROR_NETWORK_RECONNECT_TIMEOUT, m_client->m_disconnectReason);
  // One more second lets the server's own deadline pass. It reports a connect timeout where the
  // client reports a reconnect timeout.
  Tick(CRtTimeValue(1.0));
  ASSERT_TRUE(m_server->m_signal.WaitFor([&] { return m_server->m_disconnectReason != -1; }));
  EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_TIMEOUT, m_server->m_disconnectReason);
}
