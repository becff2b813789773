/*
 * Exercises UDP endpoints through the acceptor and the connector, with real datagrams on loopback.
 * A plain socket plays the remote side, and a recorder takes a reference on each transport it is
 * given and opens it at once. Transport work mostly runs on the network thread through RunOn, and
 * one test sends from its own thread to meet a disconnect running beside it. The reliable mode is
 * covered by a filter test for the first datagram and by a test that speaks the handshake by hand
 * and moves a virtual clock.
 */
#include "platform/network/RtTransportUdp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "RudpTestSupport.h"
#include "RuntimeThreads.h"
#include "VirtualClock.h"
#include "platform/network/RtAcceptorUdp.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"

namespace {
// A plain UDP socket on loopback, the peer of our endpoints.
class UdpPeer {
 public:
  UdpPeer() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    // Port 0 gives the peer its own free port at once, by which tests can recognise it as the
    // sender.
    sockaddr_in address = LoopbackPeer::Loopback(0);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  }
  ~UdpPeer() { ::close(m_fd); }
  uint16_t Port() const { return LoopbackPeer::LocalPort(m_fd); }
  void SendTo(uint16_t aPort, const std::string& aBytes) {
    sockaddr_in address = LoopbackPeer::Loopback(aPort);
    ::sendto(m_fd, aBytes.data(), aBytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  }
  // Returns exactly one datagram, so a test can tell one datagram from two. A timeout or an error
  // gives a text in brackets, which fails the comparison with the expected bytes; the wait ends
  // after 20 seconds.
  std::string Receive(uint16_t* aFrom = nullptr) {
    pollfd ready{m_fd, POLLIN, 0};
    if (::poll(&ready, 1, 20000) != 1) return "(nothing)";
    char buffer[2048];
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    ssize_t n = ::recvfrom(m_fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
    // The port arrives in network byte order and is converted so that it can be compared with
    // Port().
    if (aFrom) *aFrom = ntohs(from.sin_port);
    return n < 0 ? "(error)" : std::string(buffer, static_cast<size_t>(n));
  }

 private:
  int m_fd;
};

// The probe's socket closes on return, which leaves the port for the caller to bind.
uint16_t FreeUdpPort() {
  UdpPeer probe;
  return probe.Port();
}

class UdpRecorder : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  // The sink is attached before the result is published, so datagrams can be recorded from the
  // start. A null transport is stored too, which keeps each reason at the same index as its
  // transport.
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    if (aTrpt) {
      aTrpt->AddReference();
      aTrpt->OpenWithSink(this);
    }
    m_signal.Notify([&] {
      m_reasons.push_back(aReason);
      m_transports.push_back(aTrpt);
    });
  }
  // One entry per datagram, since here the boundaries matter, unlike in a TCP stream.
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    m_signal.Notify([&] { m_datagrams.push_back(aData.FlattenChained()); });
  }
  void OnSend(IRtTransport*) override {}
  void OnDisconnect(RtResult aReason, IRtTransport*) override {
    m_signal.Notify([&] { m_disconnects.push_back(aReason); });
  }
  // Must be called on the network thread, as it does not switch threads itself. Disconnecting a
  // transport that has already ended is expected here.
  void ReleaseAll() {
    for (IRtTransport* transport : m_transports) {
      if (!transport) continue;
      transport->Disconnect(RT_OK);
      transport->ReleaseReference();
    }
    m_transports.clear();
  }

  Signal m_signal;
  std::vector<RtResult> m_reasons;
  std::vector<IRtTransport*> m_transports;
  std::vector<std::string> m_datagrams;
  std::vector<RtResult> m_disconnects;
};

class RtTransportUdpTest : public testing::Test {
 protected:
  void SetUp() override { m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread(); }
  void TearDown() override {
    RunOn(m_network, [this] {
      m_recorder.ReleaseAll();
      // Stays null in the tests that use only a connector.
      if (m_acceptor) {
        m_acceptor->StopListen(RT_OK);
        m_acceptor->ReleaseReference();
      }
    });
  }

  // Starts the fixture's acceptor on a port picked beforehand, in plain or reliable mode. The mode
  // is set before listening starts, so the first datagram is already judged by it.
  void Listen(bool aRudp) {
    m_port = FreeUdpPort();
    RunOn(m_network, [&] {
      m_acceptor = new CRtAcceptorUdp;
      m_acceptor->AddReference();
      m_acceptor->SetRudpMode(aRudp);
      ASSERT_EQ(RT_OK, m_acceptor->StartListen(&m_recorder, CRtInetAddr("127.0.0.1", m_port)));
      // Even the same address is refused while the acceptor is listening, and the first listen
      // goes on working.
      EXPECT_EQ(RT_ERROR_ALREADY_INITIALIZED, m_acceptor->StartListen(&m_recorder, CRtInetAddr("127.0.0.1", m_port)));
    });
  }

  LogSandbox m_box;
  CRtThread* m_network = nullptr;
  CRtAcceptorUdp* m_acceptor = nullptr;
  uint16_t m_port = 0;
  UdpRecorder m_recorder;
};
}  // namespace

TEST_F(RtTransportUdpTest, ListeningEndpointMakesOneTransportPerPeerAndAnswersThroughIt) {
  Listen(false);
  UdpPeer client;
  client.SendTo(m_port, "one");
  client.SendTo(m_port, "two");
  ASSERT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_datagrams.size() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), m_recorder.m_datagrams);
  // Two datagrams from the same address share one transport; the peer below, with another port,
  // gets a second one.
  ASSERT_EQ(1u, m_recorder.m_transports.size());
  IRtTransport* transport = m_recorder.m_transports[0];
  RunOn(m_network, [&] {
    CRtMessageBlock first(2, "ba", CRtMessageBlock::DONT_DELETE, 2);
    CRtMessageBlock second(2, "ck", CRtMessageBlock::DONT_DELETE, 2);
    // Both blocks must leave as a single datagram: the client reads once and expects "back", where
    // two separate sends would give it "ba". The blocks are on the stack, so the destroy flag is
    // left out.
    first.Append(&second);
    EXPECT_EQ(RT_OK, transport->SendData(first));
    EXPECT_EQ(4u, first.GetChainedLength());  // the read position is not moved
    CRtMessageBlock empty(0);
    EXPECT_EQ(RT_OK, transport->SendData(empty));
    uint32_t type = 0;
    EXPECT_EQ(RT_OK, transport->GetOption(RT_OPT_TRANSPORT_TYPE, &type));
    EXPECT_EQ(2u, type);
    uint32_t keepAlive = 1;
    // The keep-alive option is refused by this transport even with a valid pointer.
    EXPECT_EQ(RT_ERROR_INVALID_ARG, transport->SetOption(RT_OPT_TRANSPORT_KEEPALIVE, &keepAlive));
    CRtInetAddr peer;
    EXPECT_EQ(RT_OK, transport->GetOption(RT_OPT_TRANSPORT_PEER_ADDR, &peer));
    EXPECT_EQ(client.Port(), peer.GetPort());
  });
  EXPECT_EQ("back", client.Receive());

  UdpPeer other;
  other.SendTo(m_port, "three");
  ASSERT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_datagrams.size() == 3; }));
  EXPECT_EQ(2u, m_recorder.m_transports.size());
}

TEST_F(RtTransportUdpTest, ReliableUdpModeOpensOnlyForTheConnectRequest) {
  Listen(true);
  UdpPeer client;
  client.SendTo(m_port, "hi");
  // The length is given explicitly because the first byte is zero; without it the string would end
  // there and be empty.
  client.SendTo(m_port, std::string("\x00\xff", 2));
  // Both datagrams come from one socket in order, so once the second has been delivered, the first
  // has already been looked at and dropped.
  ASSERT_TRUE(m_recorder.m_signal.WaitFor([&] { return !m_recorder.m_datagrams.empty(); }));
  // Lets the callback that is still running finish before the recorder is read without its lock.
  RunOn(m_network, [] {});
  EXPECT_EQ(1u, m_recorder.m_transports.size());
  EXPECT_EQ((std::vector<std::string>{std::string("\x00\xff", 2)}), m_recorder.m_datagrams);
}

TEST_F(RtTransportUdpTest, StopListenDisconnectsOnlyAcceptedTransports) {
  Listen(false);
  UdpPeer client;
  client.SendTo(m_port, "in");
  ASSERT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_transports.size() == 1; }));
  RunOn(m_network, [&] {
    const uint64_t asserts = RtGetAssertFailedCount();
    // The last accepted transport's removal must not close and remove the endpoint a second time.
    m_acceptor->StopListen(RT_OK);
    EXPECT_EQ(asserts, RtGetAssertFailedCount());
    uint32_t type = 0;
    // The recorder's reference keeps the object alive after it has left the endpoint, so calls on
    // it still get an answer. An option query and a send report the same state with different
    // codes.
    EXPECT_EQ(RT_ERROR_NETWORK_UDP_LEFT_ENDPOINT, m_recorder.m_transports[0]->GetOption(RT_OPT_TRANSPORT_TYPE, &type));
    CRtMessageBlock data(1, "x", CRtMessageBlock::DONT_DELETE, 1);
    EXPECT_EQ(RT_ERROR_NOT_INITIALIZED, m_recorder.m_transports[0]->SendData(data));
    // Its user hears that the transport is gone, as it would from a closed socket.
    EXPECT_EQ(std::vector<RtResult>{RT_ERROR_NETWORK_UDP_LEFT_ENDPOINT}, m_recorder.m_disconnects);
  });
}

// A reliable-UDP connection that its user let go while the peer still owed acknowledgements
// keeps resending; when the listener stops under it, it must end at once, not go on sending
// into a closed socket until a network thread that may be gone by then gives up on it.
TEST(RtReliableUdpListenerTest, StoppingTheListenerEndsAConnectionStillOwingThePeerData) {
  LogSandbox box;
  VirtualClock clock;
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  RecordingSink user;
  RudpServerFactory factory(user);
  const uint16_t port = FreeUdpPort();
  CRtAcceptorUdp* acceptor = nullptr;
  int before = 0;
  RunOn(network, [&] {
    // Other connections may exist in this process, so the count is compared with its value at the
    // start and not with zero.
    before = CRtRudpConnServer::GetCount();
    acceptor = new CRtAcceptorUdp;
    acceptor->AddReference();
    acceptor->SetRudpMode(true);
    ASSERT_EQ(RT_OK, acceptor->StartListen(&factory, CRtInetAddr("127.0.0.1", port)));
  });
  UdpPeer client;  // plays the client's part by hand, then falls silent
  // The handshake has two steps: the sync datagram is answered with the same bytes, and only the
  // connect request that follows creates the connection.
  client.SendTo(port, kSync);
  ASSERT_EQ(kSync, client.Receive());
  client.SendTo(port, MakeDatagram({{RUDP_PDU_CONN_REQ, RUDP_RELIABLE, 0, 0, 0, 0, 0, 0, kConnectRequest}}));
  // The connection is set on the network thread, so each poll looks at it there instead of reading
  // it from the test's thread.
  ASSERT_TRUE(WaitUntil([&] {
    bool open = false;
    RunOn(network, [&] { open = user.m_connection != nullptr; });
    return open;
  }));
  RunOn(network, [&] {
    CRtMessageBlock owed(4, "owed", CRtMessageBlock::DONT_DELETE, 4);
    // The client never acknowledges these bytes, which gives the connection a reason to stay after
    // its user has left.
    EXPECT_EQ(RT_OK, user.m_connection->SendData(owed));
    user.m_connection->Disconnect(RT_OK);
    user.Drop();
    // Still counted although the user has disconnected and dropped it: the unacknowledged data
    // keeps it alive. Without this check the test could pass with nothing left for StopListen to
    // end.
    EXPECT_EQ(before + 1, CRtRudpConnServer::GetCount());
    acceptor->StopListen(RT_OK);
  });
  // Well inside the resend limits: the flow control's next ticks let the closed connection go.
  for (int tick = 0; tick < 5; ++tick) {
    // Time has to move in steps, each followed by an empty RunOn, so that the network thread gets
    // a turn after every advance.
    clock.Advance(CRtTimeValue(0, 30000));
    RunOn(network, [] {});
  }
  // Objects may be deleted later than their last release, so pending deletions have to run before
  // the count is compared.
  RunDeferredDeletions({network});
  RunOn(network, [&] {
    EXPECT_EQ(before, CRtRudpConnServer::GetCount());
    acceptor->ReleaseReference();
  });
}

TEST_F(RtTransportUdpTest, UsersThreadSendsWhileTheNetworkThreadDisconnects) {
  // Only provides an address to send to; its datagrams are never read.
  UdpPeer server;
  CRtConnectorWrapper* connector = nullptr;
  RunOn(m_network, [&] {
    connector = new CRtConnectorWrapper;
    connector->AddReference();
    connector->Init(RT_CONNECTION_TYPE_UDP);
    connector->AsycConnect(&m_recorder, CRtInetAddr("127.0.0.1", server.Port()));
  });
  ASSERT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_reasons.size() == 1; }));
  ASSERT_EQ(RT_OK, m_recorder.m_reasons[0]);
  IRtTransport* transport = m_recorder.m_transports[0];
  // A plain UDP transport is sent on from its user's thread (here the test's) through its proxy,
  // while the network thread may end the transport and, with it, the endpoint.
  class DisconnectEvent : public IRtEvent {
   public:
    // Holds a bare pointer; the recorder's reference keeps the transport alive until TearDown.
    explicit DisconnectEvent(IRtTransport* aTransport) : m_transport(aTransport) {}
    RtResult OnEventFire() override { return m_transport->Disconnect(RT_OK); }

   private:
    IRtTransport* m_transport;
  };
  // Posted, not passed to RunOn, which would wait for it: the sends below have to overlap with the
  // disconnect.
  ASSERT_EQ(RT_OK, m_network->GetEventQueue()->PostEvent(new DisconnectEvent(transport)));
  // Results before the disconnect takes effect do not matter. The loop ends once a send is
  // answered as not initialized, which shows that the end has reached the user's side without a
  // crash on the way.
  EXPECT_TRUE(WaitUntil([&] {
    CRtMessageBlock data(1, "x", CRtMessageBlock::DONT_DELETE, 1);
    return transport->SendData(data) == RT_ERROR_NOT_INITIALIZED;
  }));
  RunOn(m_network, [&] { connector->ReleaseReference(); });
}

TEST_F(RtTransportUdpTest, ConnectorGetsATransportOnTheNextTimerPassAndRefusesASecondToTheSamePeer) {
  UdpPeer server;
  // A fixed local port lets the second connector ask for exactly the same pair of local and remote
  // address as the first.
  uint16_t local = FreeUdpPort();
  CRtConnectorWrapper* first = nullptr;
  CRtConnectorWrapper* second = nullptr;
  RunOn(m_network, [&] {
    first = new CRtConnectorWrapper;
    first->AddReference();
    EXPECT_EQ(RT_OK, first->Init(RT_CONNECTION_TYPE_UDP));
    CRtInetAddr localAddr("127.0.0.1", local);
    first->AsycConnect(&m_recorder, CRtInetAddr("127.0.0.1", server.Port()), nullptr, &localAddr);
    EXPECT_TRUE(m_recorder.m_reasons.empty());  // reported later, from the timer queue
  });
  ASSERT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_reasons.size() == 1; }));
  EXPECT_EQ(RT_OK, m_recorder.m_reasons[0]);
  IRtTransport* transport = m_recorder.m_transports[0];
  RunOn(m_network, [&] {
    CRtMessageBlock data(5, "hello", CRtMessageBlock::DONT_DELETE, 5);
    EXPECT_EQ(RT_OK, transport->SendData(data));
    second = new CRtConnectorWrapper;
    second->AddReference();
    second->Init(RT_CONNECTION_TYPE_UDP);
    CRtInetAddr localAddr("127.0.0.1", local);
    // The first transport still holds this pair, and datagrams from the server could not be told
    // apart between two owners, so this attempt has to end in a connect error.
    second->AsycConnect(&m_recorder, CRtInetAddr("127.0.0.1", server.Port()), nullptr, &localAddr);
  });
  uint16_t from = 0;
  EXPECT_EQ("hello", server.Receive(&from));
  // The sender's port proves that the requested local address was really bound.
  EXPECT_EQ(local, from);
  ASSERT_TRUE(m_recorder.m_signal.WaitFor([&] { return m_recorder.m_reasons.size() == 2; }));
  EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_ERROR, m_recorder.m_reasons[1]);
  // Sent after the refused attempt, so it also shows that the first transport still receives.
  server.SendTo(local, "reply");
  ASSERT_TRUE(m_recorder.m_signal.WaitFor([&] { return !m_recorder.m_datagrams.empty(); }));
  EXPECT_EQ("reply", m_recorder.m_datagrams[0]);
  RunOn(m_network, [&] {
    // Only the connectors are released here; the transport belongs to the recorder and goes in
    // TearDown.
    first->ReleaseReference();
    second->ReleaseReference();
  });
}
