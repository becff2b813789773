/*
 * Connects through SOCKS4, SOCKS5 and HTTP CONNECT proxies and checks what the user of the
 * connector sees: one result, a transport that names the destination as its peer, and the tunnel's
 * bytes whole and in order. Some tests run real proxy servers as child processes; others play the
 * proxy on the test thread to fix the exact bytes and where they are split. The fixture registers
 * a proxy with the manager, starts the connect on the network thread and waits on a recording sink
 * that serves as connect sink and transport sink at once. A test that connects again must first
 * clear the last result.
 */
#include "platform/network/RtConnectorProxyT.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "ServerProcess.h"
#include "Squid.h"
#include "RuntimeThreads.h"
#include "VirtualClock.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtHttpProxyManager.h"
#include "platform/network/RtThreadManager.h"

namespace {
using ProxyServer = ServerProcess;

// SOCKS4 and SOCKS5 without authentication, to IPv4 and IPv6 loopback destinations.
class Danted : public ProxyServer {
 public:
  explicit Danted(const std::string& aDir) {
    std::string config = aDir + "/danted.conf";
    // The stream is a temporary that is closed at the end of this statement, so the configuration
    // is on disk before the server starts and reads it. Both loopback families are named as
    // external addresses, since the tests reach destinations over either.
    std::ofstream(config) << "logoutput: stderr\n"
                          << "internal: 127.0.0.1 port = " << Port() << "\n"
                          << "external: 127.0.0.1\nexternal: ::1\n"
                          << "clientmethod: none\nsocksmethod: none\n"
                          << "user.privileged: root\nuser.unprivileged: nobody\n"
                          << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                          << "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }\n"
                          << "socks pass { from: 127.0.0.0/8 to: ::1/128 command: connect }\n";
    Start("/usr/sbin/danted", {"danted", "-f", config, "-N", "1"});
  }
};

// A listener on the IPv6 loopback address, for destinations a proxy reaches by IPv6.
class Ipv6Listener {
 public:
  // The port stays 0 if any step fails, which the test checks before it uses the listener. Binding
  // leaves sin6_port at 0, so the system chooses a port and getsockname reads it back.
  Ipv6Listener() : m_fd(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    socklen_t length = sizeof(address);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_fd, 16) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      m_port = ntohs(address.sin6_port);
  }
  ~Ipv6Listener() { ::close(m_fd); }
  int Fd() const { return m_fd; }
  uint16_t Port() const { return m_port; }

 private:
  int m_fd;
  uint16_t m_port = 0;
};

// HTTP CONNECT to the one allowed port, optionally behind Basic authentication.
class Tinyproxy : public ProxyServer {
 public:
  // User and password come as one text with a space between them, "user secret", because that is
  // how the BasicAuth line takes them. An empty text leaves the line out, and the proxy then asks
  // for no credentials.
  Tinyproxy(const std::string& aDir, uint16_t aConnectPort, const std::string& aUserAndPassword = "") {
    std::string config = aDir + "/tinyproxy.conf";
    std::ofstream file(config);
    file << "Port " << Port() << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
         << "ConnectPort " << aConnectPort << "\n";
    if (!aUserAndPassword.empty()) file << "BasicAuth " << aUserAndPassword << "\n";
    // Closed by hand, since the stream would otherwise live to the end of the constructor and the
    // proxy could start on a half-written file.
    file.close();
    Start("/usr/bin/tinyproxy", {"tinyproxy", "-d", "-c", config});
  }
};

// Hears both the connect result and the transport's events. Its record is changed under the
// signal's lock on the network thread, and the test thread waits on the same signal.
class Recorder : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    // The reference and the sink come before the signal: once a test sees a result, the transport
    // is already held and its bytes already have a listener. On failure there is no transport, and
    // the null pointer is recorded instead.
    if (aTrpt) {
      aTrpt->AddReference();
      aTrpt->OpenWithSink(this);
    }
    m_signal.Notify([&] {
      m_reason = aReason;
      m_transport = aTrpt;
      // Counted, so that a test can tell that no answer has come yet and, after a reset to 0, can
      // wait for the answer to its next connect.
      ++m_results;
    });
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    m_signal.Notify([&] { m_received += aData.FlattenChained(); });
  }
  // What came so far, read under the lock the network thread writes under.
  std::string Received() {
    std::lock_guard<std::mutex> lock(m_signal.Mutex());
    return m_received;
  }
  void OnSend(IRtTransport*) override {}
  // Marked among the bytes, so that a test sees what came before the close.
  void OnDisconnect(RtResult, IRtTransport*) override {
    m_signal.Notify([&] { m_received += "[closed]"; });
  }

  Signal m_signal;
  RtResult m_reason = -1;
  // Holds the reference taken in OnConnectIndication; DropTunnel or TearDown gives it back.
  IRtTransport* m_transport = nullptr;
  std::string m_received;
  int m_results = 0;
};

class RtConnectorProxyTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    m_destinationPort = m_destination.Listen();
    // The connector is made, used and released on the network thread. The fixture keeps one
    // reference to it for the whole test, so several connects can go through the same object.
    RunOn(m_network, [this] {
      m_connector = new CRtConnectorWrapper;
      m_connector->AddReference();
      ASSERT_EQ(RT_OK, m_connector->Init(RT_CONNECTION_TYPE_PROXY_TCP));
    });
  }
  void TearDown() override {
    RunOn(m_network, [this] {
      // Cancelling comes first, so that a connect still under way is ended before the connector
      // and the transport are let go.
      m_connector->CancelConnect();
      m_connector->ReleaseReference();
      if (m_sink.m_transport) {
        m_sink.m_transport->Disconnect(RT_OK);
        m_sink.m_transport->ReleaseReference();
      }
    });
    EXPECT_EQ(0u, RtGetAssertFailedCount());  // failures are reported, never asserted
  }

  // Must come before Connect, which takes no proxy argument: the connector finds the proxy through
  // the manager. Calling it again for the same address, as the digest test does, puts new
  // credentials in place.
  void UseProxy(uint16_t aPort, CRtHttpProxyInfo::PROXY_TYPE aType, const char* aUser = "", const char* aPassword = "") {
    CRtAutoPtr<CRtHttpProxyInfo> info;
    ASSERT_TRUE(CRtHttpProxyManager::Instance()->CreateProxyInfo("127.0.0.1:" + std::to_string(aPort), aType, info));
    info->SetUserName(aUser);
    info->SetPassword(aPassword);
  }

  void Connect(const CRtInetAddr& aDestination) {
    // Returns as soon as the connect is started; the result comes later, through m_sink.
    RunOn(m_network, [&] { m_connector->AsycConnect(&m_sink, aDestination); });
  }

  // The destination's end of the tunnel, once the proxy has connected to it.
  static int AcceptAt(int aListener) {
    // Waits at most 20 seconds and gives -1 after that, so a proxy that does not connect onwards
    // fails the test instead of hanging it in accept.
    pollfd ready{aListener, POLLIN, 0};
    if (::poll(&ready, 1, 20000) != 1) return -1;
    return ::accept(aListener, nullptr, nullptr);
  }
  int AcceptAtDestination() { return AcceptAt(m_destination.Fd()); }

  // Lets go of the tunnel of the last connect, so that the next one starts afresh.
  void DropTunnel() {
    RunOn(m_network, [this] {
      // A failed connect has no transport to drop, but its result below must still be cleared.
      if (!m_sink.m_transport) return;
      m_sink.m_transport->Disconnect(RT_OK);
      m_sink.m_transport->ReleaseReference();
      m_sink.m_transport = nullptr;
    });
    // Cleared after the transport is gone, so that whatever the network thread recorded up to then
    // goes too. With the old count left in place, the next wait for m_results > 0 would end at
    // once on a stale result.
    m_sink.m_signal.Notify([&] {
      m_sink.m_received.clear();
      m_sink.m_results = 0;
    });
  }

  // A destination that speaks first greets each connection as soon as it accepts it, while the
  // proxy may still be writing its reply: every round, the user hears the greeting whole and
  // before what follows.
  void ExpectGreetingEveryRound() {
    const std::string greeting = "220 destination ready\r\n";
    // Whether the greeting overtakes the proxy's reply is a matter of timing, so several rounds
    // give both orders a chance.
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(round);
      int far = -1;
      // Accepts on a thread of its own and before the connect starts, so that the greeting leaves
      // at the earliest moment and not after the user has been told.
      std::thread greeter([&] {
        far = AcceptAtDestination();
        if (far >= 0) ::send(far, greeting.data(), greeting.size(), MSG_NOSIGNAL);
      });
      Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
      // The outcome is only kept here and asserted after the join: a fatal assertion returns at
      // once, and destroying a thread that is still joinable ends the whole process.
      bool reported = m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; });
      greeter.join();
      ASSERT_TRUE(reported);
      ASSERT_EQ(RT_OK, m_sink.m_reason);
      ASSERT_GE(far, 0);
      ::send(far, "next\r\n", 6, MSG_NOSIGNAL);
      EXPECT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_received.ends_with("next\r\n"); }));
      // The whole text is compared, so a greeting that was lost, cut, doubled or put behind "next"
      // fails.
      EXPECT_EQ(greeting + "next\r\n", m_sink.Received());
      ::close(far);
      DropTunnel();
    }
  }

  void ExpectTunnelCarriesData() { ExpectTunnelCarriesData(m_destination.Fd(), m_destinationPort); }
  void ExpectTunnelCarriesData(int aListener, uint16_t aPort) {
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
    ASSERT_EQ(RT_OK, m_sink.m_reason);
    // Accepting after the result is early enough, because the proxy's connection waits in the
    // listener's queue until then.
    int far = AcceptAt(aListener);
    ASSERT_GE(far, 0);
    RunOn(m_network, [&] {
      CRtInetAddr peer;
      m_sink.m_transport->GetOption(RT_OPT_TRANSPORT_PEER_ADDR, &peer);
      EXPECT_EQ(aPort, peer.GetPort());  // the destination, not the proxy
      // The block lies over a string literal, which must not be freed, hence DONT_DELETE.
      CRtMessageBlock data(6, "to far", CRtMessageBlock::DONT_DELETE, 6);
      EXPECT_EQ(RT_OK, m_sink.m_transport->SendData(data));
    });
    char buffer[6];
    // MSG_WAITALL gathers the six bytes even if they come in pieces.
    EXPECT_EQ(6, ::recv(far, buffer, 6, MSG_WAITALL));
    EXPECT_EQ("to far", std::string(buffer, 6));
    ::send(far, "to near", 7, MSG_NOSIGNAL);
    // Equality and not a search: bytes of the handshake that leaked to the user would stand in
    // front and make this fail.
    EXPECT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_received == "to near"; }));
    ::close(far);
  }

  LogSandbox m_box;
  CRtThread* m_network = nullptr;
  LoopbackPeer m_destination;
  uint16_t m_destinationPort = 0;
  CRtConnectorWrapper* m_connector = nullptr;
  Recorder m_sink;
};

// Plays a SOCKS5 proxy on the test's thread: expects exact request bytes, answers in pieces.
class ScriptedProxy {
 public:
  // Listens from the start, so the port can be registered and a connect can queue up before Accept
  // is called.
  ScriptedProxy() { m_port = m_listener.Listen(); }
  uint16_t Port() const { return m_port; }
  // Gives up after 20 seconds and returns false, so that a connector that does not come fails the
  // test instead of blocking it.
  bool Accept() {
    pollfd ready{m_listener.Fd(), POLLIN, 0};
    if (::poll(&ready, 1, 20000) != 1) return false;
    m_fd = ::accept(m_listener.Fd(), nullptr, nullptr);
    return m_fd >= 0;
  }
  // Blocks until aCount bytes are there or the other side closes, when it returns what came. Tests
  // use Read(1) giving an empty string as the sign that the connector sent nothing more and
  // closed.
  std::string Read(size_t aCount) {
    std::string bytes(aCount, '\0');
    ssize_t n = ::recv(m_fd, bytes.data(), aCount, MSG_WAITALL);
    return n < 0 ? std::string() : bytes.substr(0, static_cast<size_t>(n));
  }
  // Reads up to and with the end text; what came before a close when it never comes.
  std::string ReadUntil(const std::string& aEnd) {
    std::string bytes;
    char byte;
    // One byte at a time, so that whatever follows the end text stays in the socket for the next
    // read. The 65536 bytes are a stop for a peer that sends on without the end text.
    while (bytes.size() < 65536 && ::recv(m_fd, &byte, 1, 0) == 1) {
      bytes += byte;
      if (bytes.ends_with(aEnd)) break;
    }
    return bytes;
  }
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
  // would end the test process.
  void Write(const std::string& aBytes) { ::send(m_fd, aBytes.data(), aBytes.size(), MSG_NOSIGNAL); }
  ~ScriptedProxy() {
    if (m_fd >= 0) ::close(m_fd);
  }

 private:
  LoopbackPeer m_listener;
  uint16_t m_port = 0;
  int m_fd = -1;
};

std::string ConnectRequest(uint16_t aPort) {
  // Version 5, command 1 for connect, a reserved 0 and address type 1 for IPv4, then 127.0.0.1.
  // The length is given because the literal holds zero bytes. The port follows with its high byte
  // first: 443 is 0x01BB and goes out as 01 BB, which makes 10 bytes.
  std::string request("\x05\x01\x00\x01\x7f\x00\x00\x01", 8);
  request += static_cast<char>(aPort >> 8);
  request += static_cast<char>(aPort & 0xff);
  return request;
}

// A CONNECT request for [::1]: the address type says IPv6 and 16 address bytes follow.
std::string ConnectRequestToIpv6Loopback(uint16_t aPort) {
  std::string request("\x05\x01\x00\x04", 4);
  // Fifteen zero bytes and a one are ::1, so the request has 4 + 16 + 2 = 22 bytes.
  request += std::string(15, '\0') + '\x01';
  request += static_cast<char>(aPort >> 8);
  request += static_cast<char>(aPort & 0xff);
  return request;
}
}  // namespace

TEST_F(RtConnectorProxyTest, SocksFiveTunnelThroughDante) {
  Danted dante(m_box.Dir());
  ASSERT_TRUE(dante.WaitReady());
  UseProxy(dante.Port(), CRtHttpProxyInfo::SOCK5_PROXY);
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ExpectTunnelCarriesData();
}

TEST_F(RtConnectorProxyTest, SocksFiveTunnelToAnIpv6DestinationThroughDante) {
  Ipv6Listener destination;
  ASSERT_NE(0, destination.Port());
  Danted dante(m_box.Dir());
  ASSERT_TRUE(dante.WaitReady());
  UseProxy(dante.Port(), CRtHttpProxyInfo::SOCK5_PROXY);
  // The destination is the listener made in this test, as the fixture's own one is reached by its
  // IPv4 address.
  Connect(CRtInetAddr("::1", destination.Port()));
  ExpectTunnelCarriesData(destination.Fd(), destination.Port());
}

// Credentials are offered beside "no authentication": a proxy that asks for none is served.
TEST_F(RtConnectorProxyTest, SocksFiveWithCredentialsThroughDanteThatAsksForNone) {
  Danted dante(m_box.Dir());
  ASSERT_TRUE(dante.WaitReady());
  UseProxy(dante.Port(), CRtHttpProxyInfo::SOCK5_PROXY, "user", "secret");
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ExpectTunnelCarriesData();
}

TEST_F(RtConnectorProxyTest, SocksFourTunnelThroughDante) {
  Danted dante(m_box.Dir());
  ASSERT_TRUE(dante.WaitReady());
  UseProxy(dante.Port(), CRtHttpProxyInfo::SOCK4_PROXY);
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ExpectTunnelCarriesData();
}

TEST_F(RtConnectorProxyTest, DestinationThatSpeaksFirstThroughDante) {
  Danted dante(m_box.Dir());
  ASSERT_TRUE(dante.WaitReady());
  UseProxy(dante.Port(), CRtHttpProxyInfo::SOCK5_PROXY);
  ExpectGreetingEveryRound();
}

TEST_F(RtConnectorProxyTest, DestinationThatSpeaksFirstThroughTinyproxy) {
  // The proxy is told to allow the fixture's destination port, since it refuses CONNECT to ports
  // that its configuration does not name.
  Tinyproxy proxy(m_box.Dir(), m_destinationPort);
  ASSERT_TRUE(proxy.WaitReady());
  UseProxy(proxy.Port(), CRtHttpProxyInfo::HTTP_PROXY);
  ExpectGreetingEveryRound();
}

// The proxy's reply and the destination's first bytes come in one write: the user gets those
// bytes first, then what follows; a destination that spoke and closed at once is heard, then
// the close.
TEST_F(RtConnectorProxyTest, BytesBehindTheProxyReplyReachTheUser) {
  const std::string greeting = "220 destination ready\r\n";
  const std::string socksFiveAccepts("\x05\x00", 2);
  // The reply's length depends on its address type: 4 + 4 + 2 = 10 bytes with an IPv4 address, but
  // 4 + 1 + 5 + 2 = 12 with the name "proxy" behind its length byte. A connector that took 10 for
  // both would hand the last two bytes of the port to the user as data.
  struct Case {
    const char* what;
    CRtHttpProxyInfo::PROXY_TYPE type;
    std::vector<size_t> requestSizes;  // 0: a request head up to its blank line
    std::vector<std::string> replies;  // the last one carries the greeting behind it
    bool closes;
  } cases[] = {
      {"SOCKS5, bound IPv4 address", CRtHttpProxyInfo::SOCK5_PROXY, {3, 10},
       {socksFiveAccepts, std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x04\x38", 10)}, false},
      {"SOCKS5, bound address by name", CRtHttpProxyInfo::SOCK5_PROXY, {3, 10},
       {socksFiveAccepts, std::string("\x05\x00\x00\x03\x05proxy\x04\x38", 12)}, false},
      {"SOCKS4", CRtHttpProxyInfo::SOCK4_PROXY, {12}, {std::string("\x00\x5a\x04\x38\x7f\x00\x00\x01", 8)}, false},
      {"HTTP CONNECT", CRtHttpProxyInfo::HTTP_PROXY, {0}, {"HTTP/1.1 200 Connection established\r\n\r\n"}, false},
      {"SOCKS5, destination closed at once", CRtHttpProxyInfo::SOCK5_PROXY, {3, 10},
       {socksFiveAccepts, std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x04\x38", 10)}, true},
      {"HTTP CONNECT, destination closed at once", CRtHttpProxyInfo::HTTP_PROXY, {0},
       {"HTTP/1.1 200 Connection established\r\n\r\n"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Held by pointer so that a case can close the proxy in the middle of the round.
    auto proxy = std::make_unique<ScriptedProxy>();
    UseProxy(proxy->Port(), c.type);
    Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
    ASSERT_TRUE(proxy->Accept());
    for (size_t step = 0; step < c.replies.size(); ++step) {
      if (c.requestSizes[step] == 0) {
        proxy->ReadUntil("\r\n\r\n");
      } else {
        proxy->Read(c.requestSizes[step]);
      }
      // One write for reply and greeting. In a SOCKS5 case step 0 writes the 2 bytes of the method
      // reply, and step 1 writes 10 + 23 = 33 bytes, of which the user may see the last 23.
      proxy->Write(step + 1 < c.replies.size() ? c.replies[step] : c.replies[step] + greeting);
    }
    // Closes before the result is waited for, so the end of the stream can reach the connector
    // right behind the greeting. The greeting must still be delivered, and the close after it.
    if (c.closes) proxy.reset();
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
    ASSERT_EQ(RT_OK, m_sink.m_reason);
    if (c.closes) {
      EXPECT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_received.ends_with("[closed]"); }));
      EXPECT_EQ(greeting + "[closed]", m_sink.Received());
    } else {
      // The greeting comes although nothing more does: a destination that spoke first waits.
      EXPECT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_received.size() >= greeting.size(); }));
      EXPECT_EQ(greeting, m_sink.Received());
      // Later bytes take the normal path of the tunnel, so this checks that the change from the
      // kept bytes to the socket loses and reorders nothing.
      proxy->Write("next\r\n");
      EXPECT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_received.ends_with("next\r\n"); }));
      EXPECT_EQ(greeting + "next\r\n", m_sink.Received());
      RunOn(m_network, [&] {
        CRtMessageBlock data(6, "to far", CRtMessageBlock::DONT_DELETE, 6);
        EXPECT_EQ(RT_OK, m_sink.m_transport->SendData(data));
      });
      // The scripted proxy stands for the destination as well, so what the user sends arrives on
      // the same socket.
      EXPECT_EQ("to far", proxy->Read(6));
    }
    DropTunnel();
  }
}

TEST_F(RtConnectorProxyTest, CredentialsAndRepliesSplitAcrossSegments) {
  ScriptedProxy proxy;
  UseProxy(proxy.Port(), CRtHttpProxyInfo::SOCK5_PROXY, "user", "secret");
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ASSERT_TRUE(proxy.Accept());
  // Two methods are offered, 0 for no authentication and 2 for user and password, because
  // credentials were set.
  EXPECT_EQ(std::string("\x05\x02\x00\x02", 4), proxy.Read(4));
  proxy.Write("\x05");
  RunOn(m_network, [] {});  // the first half is read alone
  proxy.Write("\x02");
  // The password message is version 1, then length and text of each part: 1 + 1 + 4 + 1 + 6 = 13
  // bytes.
  EXPECT_EQ(std::string("\x01\x04user\x06secret", 13), proxy.Read(13));
  proxy.Write(std::string("\x01\x00", 2));
  EXPECT_EQ(ConnectRequest(m_destinationPort), proxy.Read(10));
  // Cuts the 10-byte reply in the middle of its address, 6 bytes now and 4 later, so the connector
  // has to keep the first part.
  proxy.Write(std::string("\x05\x00\x00\x01\x7f\x00", 6));
  RunOn(m_network, [] {});
  EXPECT_EQ(0, m_sink.m_results);  // the reply is not complete yet
  proxy.Write(std::string("\x00\x01\x04\x38", 4));
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
  EXPECT_EQ(RT_OK, m_sink.m_reason);
}

// The exact bytes of each handshake; a reply that came with bytes behind it that no request
// explains is read alone, so the next reply is judged from its own first byte.
TEST_F(RtConnectorProxyTest, SocksFiveHandshakesByDestinationAndCredentials) {
  const std::string greeting = "220 destination ready\r\n";
  const std::string connectReply("\x05\x00\x00\x01\x7f\x00\x00\x01\x04\x38", 10);
  // Chosen to do harm if it were kept: in front of the connect reply it would be read as version 5
  // with the failure code 1, and the connect would fail.
  const std::string stray("\x05\x01", 2);
  const std::string offerNone("\x05\x01\x00", 3);
  const std::string offerBoth("\x05\x02\x00\x02", 4);
  const std::string password("\x01\x04user\x06secret", 13);
  const std::string none("\x05\x00", 2);
  const std::string passwordAccepted("\x01\x00", 2);
  const std::string v4 = ConnectRequest(m_destinationPort);
  const std::string v6 = ConnectRequestToIpv6Loopback(m_destinationPort);
  struct Step {
    std::string request;  // what the proxy reads
    std::string reply;    // what it writes back
  };
  // The steps run in order, and the last reply has the greeting put behind it in the same write. A
  // user of "" means that no credentials are set and one method is offered; otherwise the password
  // is "secret".
  struct Case {
    const char* what;
    const char* destination;
    const char* user;
    std::vector<Step> steps;
  } cases[] = {
      {"IPv4, no credentials", "127.0.0.1", "", {{offerNone, none}, {v4, connectReply}}},
      {"IPv6, no credentials", "::1", "", {{offerNone, none}, {v6, connectReply}}},
      {"credentials, the proxy asks for none", "127.0.0.1", "user", {{offerBoth, none}, {v4, connectReply}}},
      {"IPv6 with password", "::1", "user",
       {{offerBoth, std::string("\x05\x02", 2)}, {password, passwordAccepted}, {v6, connectReply}}},
      {"bytes behind the method reply", "127.0.0.1", "", {{offerNone, none + stray}, {v4, connectReply}}},
      {"bytes behind the password reply", "127.0.0.1", "user",
       {{offerBoth, std::string("\x05\x02", 2)}, {password, passwordAccepted + stray}, {v4, connectReply}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for every case and closed at the end of the round, so each handshake meets a proxy
    // with its own port.
    ScriptedProxy proxy;
    UseProxy(proxy.Port(), CRtHttpProxyInfo::SOCK5_PROXY, c.user, *c.user ? "secret" : "");
    Connect(CRtInetAddr(c.destination, m_destinationPort));
    ASSERT_TRUE(proxy.Accept());
    for (size_t step = 0; step < c.steps.size(); ++step) {
      // Reads as many bytes as the expected request has. Extra bytes would shift the next step's
      // request and show up there.
      EXPECT_EQ(c.steps[step].request, proxy.Read(c.steps[step].request.size()));
      proxy.Write(step + 1 < c.steps.size() ? c.steps[step].reply : c.steps[step].reply + greeting);
    }
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
    ASSERT_EQ(RT_OK, m_sink.m_reason);
    // Waits for length first and compares afterwards, so a wrong text is reported as such and not
    // as a wait that ran out.
    EXPECT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_received.size() >= greeting.size(); }));
    EXPECT_EQ(greeting, m_sink.Received());
    DropTunnel();
  }
}

// A connect cancelled in the middle of a reply leaves nothing of it behind: the next connect
// judges its own proxy's reply from its first byte.
TEST_F(RtConnectorProxyTest, ConnectAfterCancelledHandshakeStartsAfresh) {
  const std::string offerNone("\x05\x01\x00", 3);
  {
    // In a block of its own, so this proxy and its socket are gone before the second connect
    // begins.
    ScriptedProxy cancelled;
    UseProxy(cancelled.Port(), CRtHttpProxyInfo::SOCK5_PROXY);
    Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
    ASSERT_TRUE(cancelled.Accept());
    EXPECT_EQ(offerNone, cancelled.Read(3));
    cancelled.Write("\x05");  // half a method reply
    RunOn(m_network, [] {});  // read in the next turn of the network thread at the latest
    RunOn(m_network, [] {});
    // Cancelled on the network thread, where the handshake runs, so the cancel cannot cut into the
    // reading of a reply.
    RunOn(m_network, [this] { m_connector->CancelConnect(); });
  }
  ScriptedProxy proxy;
  UseProxy(proxy.Port(), CRtHttpProxyInfo::SOCK5_PROXY);
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ASSERT_TRUE(proxy.Accept());
  EXPECT_EQ(offerNone, proxy.Read(3));
  // If the old 05 had been kept, this reply would be read as 05 05, a method that was not offered,
  // and the connect would fail.
  proxy.Write(std::string("\x05\x00", 2));
  EXPECT_EQ(ConnectRequest(m_destinationPort), proxy.Read(10));
  proxy.Write(std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x04\x38", 10));
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
  EXPECT_EQ(RT_OK, m_sink.m_reason);
}

TEST_F(RtConnectorProxyTest, RefusedHandshakesFailTheConnect) {
  struct Case {
    const char* user;
    std::string methodReply;
  } cases[] = {
      {"user", std::string("\x05\x01", 2)},  // a method that was not offered
      {"user", std::string("\x05\xff", 2)},  // none of the offered methods
      {nullptr, std::string("\x05\x02", 2)},  // credentials too long for their length byte
  };
  for (const Case& c : cases) {
    ScriptedProxy proxy;
    // 300 characters cannot be told in a length byte, whose highest value is 255. The two methods
    // are still offered, and the failure comes when the proxy picks the password.
    std::string longName(300, 'u');
    UseProxy(proxy.Port(), CRtHttpProxyInfo::SOCK5_PROXY, c.user ? c.user : longName.c_str(), "pw");
    // These connects all fail and leave no transport, so resetting the count is enough and
    // DropTunnel is not needed.
    m_sink.m_results = 0;
    Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
    ASSERT_TRUE(proxy.Accept());
    EXPECT_EQ(std::string("\x05\x02\x00\x02", 4), proxy.Read(4));
    proxy.Write(c.methodReply);
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
    EXPECT_EQ(RT_ERROR_NETWORK_SOCKET_ERROR, m_sink.m_reason);
    EXPECT_EQ("", proxy.Read(1));  // nothing more was sent, the connection was closed
  }
}

TEST_F(RtConnectorProxyTest, ProxyThatFailsAtOnceIsTriedOnlyOnce) {
  ScriptedProxy proxy;
  UseProxy(proxy.Port(), CRtHttpProxyInfo::SOCK5_PROXY);
  Connect(CRtInetAddr("localhost", m_destinationPort));  // no IPv4 address to name: fails at once
  // The proxy does not accept or answer here: the system completes the connection in the
  // listener's queue, and the failure comes from the connector itself, before any reply is needed.
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
  EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_ERROR, m_sink.m_reason);
}

TEST_F(RtConnectorProxyTest, HttpConnectTunnelThroughTinyproxy) {
  Tinyproxy proxy(m_box.Dir(), m_destinationPort);
  ASSERT_TRUE(proxy.WaitReady());
  UseProxy(proxy.Port(), CRtHttpProxyInfo::HTTP_PROXY);
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ExpectTunnelCarriesData();
}

TEST_F(RtConnectorProxyTest, HttpConnectAnswersBasicChallengeOfTinyproxy) {
  Tinyproxy proxy(m_box.Dir(), m_destinationPort, "user secret");
  ASSERT_TRUE(proxy.WaitReady());
  UseProxy(proxy.Port(), CRtHttpProxyInfo::HTTP_PROXY, "user", "secret");
  // The proxy answers the request with a challenge, and the connector has to repeat it with the
  // credentials before the tunnel opens. The user sees one result, the final one.
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ExpectTunnelCarriesData();
}

TEST_F(RtConnectorProxyTest, HttpProxyFailuresAreReported) {
  const ClosedPort closed;
  ASSERT_NE(0, closed.Port());
  // Serves in three places: as the port that the proxy allows in place of the real one, as a
  // destination where nobody listens, and as the address of the proxy that does not run.
  const uint16_t closedPort = closed.Port();
  struct Case {
    const char* what;
    // When false, no proxy is started, the allowed port is not used and the connect goes to the
    // closed port.
    bool proxyRuns;
    uint16_t allowedPort;
    uint16_t destinationPort;
    const char* auth;  // the proxy's user and password
    const char* user;
    const char* password;
    RtResult expected;
  } cases[] = {
      {"port refused by the proxy (403)", true, closedPort, m_destinationPort, "", "", "", RT_ERROR_FAILURE},
      {"destination unreachable (500)", true, closedPort, closedPort, "", "", "", RT_ERROR_NETWORK_PROXY_SERVER_UNAVAILABLE},
      // Refused or missing credentials ask the application, which has no answer for this proxy.
      {"wrong password", true, m_destinationPort, m_destinationPort, "user secret", "user", "wrong",
       RT_ERROR_NETWORK_PROXY_SERVER_UNAVAILABLE},
      {"challenge without credentials", true, m_destinationPort, m_destinationPort, "user secret", "", "",
       RT_ERROR_NETWORK_PROXY_SERVER_UNAVAILABLE},
      {"proxy unreachable", false, 0, m_destinationPort, "", "", "", RT_ERROR_NETWORK_SOCKET_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so a case's proxy is gone before the next one starts with other
    // rules in the same configuration file.
    std::unique_ptr<Tinyproxy> proxy;
    uint16_t proxyPort = closedPort;
    if (c.proxyRuns) {
      proxy = std::make_unique<Tinyproxy>(m_box.Dir(), c.allowedPort, c.auth);
      ASSERT_TRUE(proxy->WaitReady());
      proxyPort = proxy->Port();
    }
    UseProxy(proxyPort, CRtHttpProxyInfo::HTTP_PROXY, c.user, c.password);
    m_sink.m_results = 0;
    Connect(CRtInetAddr("127.0.0.1", c.destinationPort));
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
    EXPECT_EQ(c.expected, m_sink.m_reason);
    // A failure hands up no transport, so the next round has nothing to let go.
    EXPECT_EQ(nullptr, m_sink.m_transport);
  }
}

TEST_F(RtConnectorProxyTest, HttpConnectRequestAndReplySplitAcrossSegments) {
  ScriptedProxy proxy;
  UseProxy(proxy.Port(), CRtHttpProxyInfo::HTTP_PROXY);
  // A fixed port makes the request text exact. Nothing has to listen there, since the scripted
  // proxy answers without connecting onwards.
  Connect(CRtInetAddr("127.0.0.1", 443));
  ASSERT_TRUE(proxy.Accept());
  EXPECT_EQ("CONNECT 127.0.0.1:443 HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n"
            "User-Agent: corvelink httpclient\r\nProxy-Connection: keep-alive\r\n\r\n",
            proxy.ReadUntil("\r\n\r\n"));
  // Ends the status line but not the head, which needs a blank line; the connector must not report
  // success on the 200 alone.
  proxy.Write("HTTP/1.1 200 Connection established\r\n");
  RunOn(m_network, [] {});
  EXPECT_EQ(0, m_sink.m_results);  // the head is not complete yet
  proxy.Write("\r\n");
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
  ASSERT_EQ(RT_OK, m_sink.m_reason);
  RunOn(m_network, [&] {
    CRtInetAddr peer;
    m_sink.m_transport->GetOption(RT_OPT_TRANSPORT_PEER_ADDR, &peer);
    EXPECT_EQ(443, peer.GetPort());
    CRtMessageBlock data(6, "to far", CRtMessageBlock::DONT_DELETE, 6);
    EXPECT_EQ(RT_OK, m_sink.m_transport->SendData(data));
  });
  EXPECT_EQ("to far", proxy.Read(6));  // the tunnel is the proxy's socket
}

TEST_F(RtConnectorProxyTest, EndlessReplyHeadFailsTheConnect) {
  ScriptedProxy proxy;
  UseProxy(proxy.Port(), CRtHttpProxyInfo::HTTP_PROXY);
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ASSERT_TRUE(proxy.Accept());
  proxy.ReadUntil("\r\n\r\n");
  // A good status line, so that the failure can come from the length of the head and not from the
  // answer.
  std::string head = "HTTP/1.1 200 Connection established\r\n";
  while (head.size() <= 64 * 1024) head += "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
  // The head is now over 64 * 1024 = 65536 bytes and still has no blank line. The connect has to
  // fail here, because waiting for the end would mean gathering bytes without bound.
  proxy.Write(head);
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
  EXPECT_EQ(RT_ERROR_FAILURE, m_sink.m_reason);
  EXPECT_EQ(nullptr, m_sink.m_transport);
}

TEST_F(RtConnectorProxyTest, HttpConnectAnswersDigestChallengeOfSquid) {
  Squid proxy(m_box.Dir(), "digest", "user", "secret");
  ASSERT_TRUE(proxy.WaitReady());
  // The wrong password goes first and the right one follows at the same proxy, so the test also
  // shows that a refused attempt does not spoil the next.
  UseProxy(proxy.Port(), CRtHttpProxyInfo::HTTP_PROXY, "user", "wrong");
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
  EXPECT_EQ(RT_ERROR_NETWORK_PROXY_SERVER_UNAVAILABLE, m_sink.m_reason);

  UseProxy(proxy.Port(), CRtHttpProxyInfo::HTTP_PROXY, "user", "secret");
  // The failed connect left a count of 1; without the reset the wait in ExpectTunnelCarriesData
  // would end on the old result.
  m_sink.m_results = 0;
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ExpectTunnelCarriesData();
}

// A proxy that takes the CONNECT and then says nothing, or half a reply head, fails the connect
// once the channel's answer bound (a minute) has passed, with no transport handed up.
TEST_F(RtConnectorProxyTest, SilentHttpProxyFailsTheConnectAtTheAnswerBound) {
  VirtualClock clock;
  // Virtual time passes once the network thread is done with what came before.
  const auto tick = [&](int aSeconds) {
    RunOn(m_network, [] {});
    RunOn(m_network, [] {});
    clock.Advance(CRtTimeValue(static_cast<int64_t>(aSeconds)));
    RunOn(m_network, [] {});
    RunOn(m_network, [] {});
  };
  // The empty reply sends no bytes at all, and the other one stops inside the status line. A part
  // of a head must not put off the bound.
  for (const char* reply : {"", "HTTP/1.1 200 Connection estab"}) {
    SCOPED_TRACE(reply);
    ScriptedProxy proxy;
    UseProxy(proxy.Port(), CRtHttpProxyInfo::HTTP_PROXY);
    m_sink.m_results = 0;
    Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
    ASSERT_TRUE(proxy.Accept());
    EXPECT_TRUE(proxy.ReadUntil("\r\n\r\n").starts_with("CONNECT 127.0.0.1:"));
    proxy.Write(reply);
    // 59 seconds are still inside the bound, and the one added below makes 59 + 1 = 60, where the
    // connect has to fail.
    tick(59);
    EXPECT_EQ(0, m_sink.m_results);
    tick(1);
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
    EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_TIMEOUT, m_sink.m_reason);
    EXPECT_EQ(nullptr, m_sink.m_transport);
    EXPECT_EQ("", proxy.Read(1));  // the connection to the proxy was closed
  }
  // The channels' deletions fall due on the virtual clock.
  RunDeferredDeletions({m_network});
}
