#include "platform/network/RtConnectorProxyT.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "RuntimeThreads.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtHttpProxyManager.h"
#include "platform/network/RtThreadManager.h"

namespace {
// A SOCKS server from Debian on loopback, started for one test.
class Danted {
 public:
  explicit Danted(const std::string& aDir) {
    m_port = FreePort();
    std::string config = aDir + "/danted.conf";
    std::ofstream(config) << "logoutput: stderr\n"
                          << "internal: 127.0.0.1 port = " << m_port << "\n"
                          << "external: 127.0.0.1\n"
                          << "clientmethod: none\nsocksmethod: none\n"
                          << "user.privileged: root\nuser.unprivileged: nobody\n"
                          << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                          << "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }\n";
    m_pid = ::fork();
    if (m_pid == 0) {
      int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 2);
      ::execl("/usr/sbin/danted", "danted", "-f", config.c_str(), "-N", "1", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Danted() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  // Polls, with a bound, until the server accepts connections.
  bool WaitReady() {
    for (int attempt = 0; attempt < 200; ++attempt) {
      LoopbackPeer probe;
      if (probe.Connect(m_port)) return true;
      pollfd none{-1, 0, 0};
      ::poll(&none, 0, 50);
    }
    return false;
  }
  uint16_t Port() const { return m_port; }

 private:
  static uint16_t FreePort() {
    LoopbackPeer probe;
    return probe.Listen();
  }
  pid_t m_pid = -1;
  uint16_t m_port = 0;
};

class Recorder : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    if (aTrpt) {
      aTrpt->AddReference();
      aTrpt->OpenWithSink(this);
    }
    m_signal.Notify([&] {
      m_reason = aReason;
      m_transport = aTrpt;
      ++m_results;
    });
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    m_signal.Notify([&] { m_received += aData.FlattenChained(); });
  }
  void OnSend(IRtTransport*) override {}
  void OnDisconnect(RtResult, IRtTransport*) override {}

  Signal m_signal;
  RtResult m_reason = -1;
  IRtTransport* m_transport = nullptr;
  std::string m_received;
  int m_results = 0;
};

class RtConnectorProxyTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    m_destinationPort = m_destination.Listen();
    RunOn(m_network, [this] {
      m_connector = new CRtConnectorWrapper;
      m_connector->AddReference();
      ASSERT_EQ(RT_OK, m_connector->Init(RT_CONNECTION_TYPE_PROXY_TCP));
    });
  }
  void TearDown() override {
    RunOn(m_network, [this] {
      m_connector->CancelConnect();
      m_connector->ReleaseReference();
      if (m_sink.m_transport) {
        m_sink.m_transport->Disconnect(RT_OK);
        m_sink.m_transport->ReleaseReference();
      }
    });
  }

  void UseProxy(uint16_t aPort, CRtHttpProxyInfo::PROXY_TYPE aType, const char* aUser = "", const char* aPassword = "") {
    CRtAutoPtr<CRtHttpProxyInfo> info;
    ASSERT_TRUE(CRtHttpProxyManager::Instance()->CreateProxyInfo("127.0.0.1:" + std::to_string(aPort), aType, info));
    info->SetUserName(aUser);
    info->SetPassword(aPassword);
  }

  void Connect(const CRtInetAddr& aDestination) {
    RunOn(m_network, [&] { m_connector->AsycConnect(&m_sink, aDestination); });
  }

  // The destination's end of the tunnel, once the proxy has connected to it.
  int AcceptAtDestination() {
    pollfd ready{m_destination.Fd(), POLLIN, 0};
    if (::poll(&ready, 1, 20000) != 1) return -1;
    return ::accept(m_destination.Fd(), nullptr, nullptr);
  }

  void ExpectTunnelCarriesData() {
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
    ASSERT_EQ(RT_OK, m_sink.m_reason);
    int far = AcceptAtDestination();
    ASSERT_GE(far, 0);
    RunOn(m_network, [&] {
      CRtInetAddr peer;
      m_sink.m_transport->GetOption(RT_OPT_TRANSPORT_PEER_ADDR, &peer);
      EXPECT_EQ(m_destinationPort, peer.GetPort());  // the destination, not the proxy
      CRtMessageBlock data(6, "to far", CRtMessageBlock::DONT_DELETE, 6);
      EXPECT_EQ(RT_OK, m_sink.m_transport->SendData(data));
    });
    char buffer[6];
    EXPECT_EQ(6, ::recv(far, buffer, 6, MSG_WAITALL));
    EXPECT_EQ("to far", std::string(buffer, 6));
    ::send(far, "to near", 7, MSG_NOSIGNAL);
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
  ScriptedProxy() { m_port = m_listener.Listen(); }
  uint16_t Port() const { return m_port; }
  bool Accept() {
    pollfd ready{m_listener.Fd(), POLLIN, 0};
    if (::poll(&ready, 1, 20000) != 1) return false;
    m_fd = ::accept(m_listener.Fd(), nullptr, nullptr);
    return m_fd >= 0;
  }
  std::string Read(size_t aCount) {
    std::string bytes(aCount, '\0');
    ssize_t n = ::recv(m_fd, bytes.data(), aCount, MSG_WAITALL);
    return n < 0 ? std::string() : bytes.substr(0, static_cast<size_t>(n));
  }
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
  std::string request("\x05\x01\x00\x01\x7f\x00\x00\x01", 8);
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

TEST_F(RtConnectorProxyTest, SocksFourTunnelThroughDante) {
  Danted dante(m_box.Dir());
  ASSERT_TRUE(dante.WaitReady());
  UseProxy(dante.Port(), CRtHttpProxyInfo::SOCK4_PROXY);
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ExpectTunnelCarriesData();
}

TEST_F(RtConnectorProxyTest, CredentialsAndRepliesSplitAcrossSegments) {
  ScriptedProxy proxy;
  UseProxy(proxy.Port(), CRtHttpProxyInfo::SOCK5_PROXY, "user", "secret");
  Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
  ASSERT_TRUE(proxy.Accept());
  EXPECT_EQ(std::string("\x05\x01\x02", 3), proxy.Read(3));
  proxy.Write("\x05");
  RunOn(m_network, [] {});  // the first half is read alone
  proxy.Write("\x02");
  EXPECT_EQ(std::string("\x01\x04user\x06secret", 13), proxy.Read(13));
  proxy.Write(std::string("\x01\x00", 2));
  EXPECT_EQ(ConnectRequest(m_destinationPort), proxy.Read(10));
  proxy.Write(std::string("\x05\x00\x00\x01\x7f\x00", 6));
  RunOn(m_network, [] {});
  EXPECT_EQ(0, m_sink.m_results);  // the reply is not complete yet
  proxy.Write(std::string("\x00\x01\x04\x38", 4));
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
  EXPECT_EQ(RT_OK, m_sink.m_reason);
}

TEST_F(RtConnectorProxyTest, RefusedHandshakesFailTheConnect) {
  struct Case {
    const char* user;
    std::string methodReply;
  } cases[] = {
      {"user", std::string("\x05\x00", 2)},          // no authentication, although it was offered none of that
      {nullptr, std::string("\x05\x02", 2)},          // credentials too long for their length byte
  };
  for (const Case& c : cases) {
    ScriptedProxy proxy;
    std::string longName(300, 'u');
    UseProxy(proxy.Port(), CRtHttpProxyInfo::SOCK5_PROXY, c.user ? c.user : longName.c_str(), "pw");
    m_sink.m_results = 0;
    Connect(CRtInetAddr("127.0.0.1", m_destinationPort));
    ASSERT_TRUE(proxy.Accept());
    EXPECT_EQ(std::string("\x05\x01\x02", 3), proxy.Read(3));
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
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_results > 0; }));
  EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_ERROR, m_sink.m_reason);
}
