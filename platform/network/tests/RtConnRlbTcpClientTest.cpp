/*
 * Drives the reliable TCP client from both ends: a recording user above it on the network thread,
 * and below it a plain loopback socket on which the test thread reads the client's bytes and
 * writes the server's. A virtual clock makes timeouts and reconnects come due without waiting for
 * them in real time. The tests then compare exact bytes and the reasons handed to the user. Calls
 * into the connection go through RunOn, and the teardown releases user and connector there before
 * it closes the sockets.
 */
#include "platform/network/RtConnRlbTcpClient.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "LogTestSupport.h"
#include "RlbTcpTestSupport.h"
#include "RuntimeThreads.h"
#include "VirtualClock.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
// Both values are non-zero, which tells a resume request from a first request, where channel and
// ticket are 0.
constexpr uint32_t kTicket = 0x11223344;
constexpr uint16_t kChannel = 7;

// The client under test against a raw socket that plays the server byte by byte.
class RtConnRlbTcpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    m_port = m_listener.Listen();
    // TearDown compares with this count, so an assertion that fails in the code under test fails
    // the test too.
    m_assertsBefore = RtGetAssertFailedCount();
  }
  void TearDown() override {
    RunOn(m_network, [this] {
      m_user.ReleaseAll();
      DropConnector();
    });
    RunDeferredDeletions({m_network});
    for (int fd : m_fds) ::close(fd);
    EXPECT_EQ(m_assertsBefore, RtGetAssertFailedCount());
  }

  void DropConnector() {
    if (!m_connector) return;
    m_connector->CancelConnect();
    m_connector->ReleaseReference();
    m_connector = nullptr;
  }

  // Starts a connect and returns the server's end of it.
  int Connect(uint32_t aType = CRtConnectionManager::CTYPE_RELIABLE_TCP) {
    RunOn(m_network, [&] {
      DropConnector();
      ASSERT_EQ(RT_OK, CRtConnectionManager::Instance()->CreateConnectionClient(aType, m_connector));
      m_connector->AsycConnect(&m_user, CRtInetAddr("127.0.0.1", m_port));
    });
    return Keep(AcceptOne(m_listener));
  }
  int Keep(int aFd) {
    if (aFd >= 0) m_fds.push_back(aFd);
    return aFd;
  }

  // Answers the first request; the user then holds the connection.
  int Establish() {
    // The user may already hold results from earlier connections, so the wait below is for one
    // more entry, not for a non-empty list.
    size_t before = m_user.m_connectReasons.size();
    int fd = Connect();
    EXPECT_EQ(Bytes(CRtConnRlbTcpPduConnReq(0x1E, 0, 0, 0)), ReadExactly(fd, 11));
    WriteAll(fd, Bytes(CRtConnRlbTcpPduConnResp(RT_OK, kChannel, 0, kTicket)));
    EXPECT_TRUE(m_user.m_signal.WaitFor([&] { return m_user.m_connectReasons.size() > before; }));
    return fd;
  }

  void Tick(const CRtTimeValue& aBy) {
    m_clock.Advance(aBy);
    // Two rounds through the network thread: work that is queued while the first one runs gets its
    // turn before the second returns.
    RunOn(m_network, [] {});
    RunOn(m_network, [] {});
  }
  // Lets virtual time pass in steps until the client connects again; -1 when it never does.
  int AcceptReconnect(int aSteps = 30) {
    for (int i = 0; i < aSteps; ++i) {
      Tick(CRtTimeValue(0, 100000));
      int fd = AcceptOne(m_listener, 20);
      if (fd >= 0) return Keep(fd);
    }
    return -1;
  }

  void Send(const std::string& aMessage, bool aReliable = true) {
    RunOn(m_network, [&] {
      CRtMessageBlock* data = NewChain(aMessage);
      // The third argument is false, so the chain stays with the caller, who destroys it once
      // SendData has returned.
      EXPECT_EQ(RT_OK, m_user.Transport()->SendData(*data, true, false, 2, aReliable));
      data->DestroyChained();
    });
  }

  LogSandbox m_box;
  VirtualClock m_clock;
  CRtThread* m_network = nullptr;
  LoopbackPeer m_listener;
  uint16_t m_port = 0;
  RecordingUser m_user;
  IRtConnector* m_connector = nullptr;
  std::vector<int> m_fds;
  uint64_t m_assertsBefore = 0;
};
}  // namespace

TEST_F(RtConnRlbTcpClientTest, HandshakeThenMessagesBothWaysThenAnOrderlyClose) {
  int fd = Establish();
  ASSERT_EQ(std::vector<RtResult>{RT_OK}, m_user.m_connectReasons);
  Send("abc");
  Send("xy", false);
  // A reliable message goes out as 'G', an unreliable one as 'F', both with a 7-byte header: 7 + 3
  // and 7 + 2 make the 19 bytes.
  EXPECT_EQ(DataBytes('G', 0, "abc") + DataBytes('F', 0, "xy"), ReadExactly(fd, 19));

  // The 'G' carries 1, which acknowledges "abc". Of these two PDUs just the 'G' is reliable, so
  // the client's own count becomes 1, not 2.
  WriteAll(fd, DataBytes('G', 1, "hi") + DataBytes('E', 0, "there"));
  ASSERT_TRUE(m_user.m_signal.WaitFor([&] { return m_user.m_messages.size() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"hi", "there"}), m_user.m_messages);
  // The next data PDU carries the count of reliable PDUs received.
  Send("z");
  EXPECT_EQ(DataBytes('G', 1, "z"), ReadExactly(fd, 8));

  RunOn(m_network, [&] { m_user.ReleaseAll(); });
  EXPECT_EQ("C", ReadExactly(fd, 1));
  EXPECT_TRUE(ClosedByPeer(fd));
  EXPECT_TRUE(m_user.m_disconnectReasons.empty());
}

TEST_F(RtConnRlbTcpClientTest, ServerSilentAfterTheAcceptFailsTheConnectAfterTenSeconds) {
  int fd = Connect();
  EXPECT_EQ(11u, ReadExactly(fd, 11).size());
  Tick(CRtTimeValue(9.5));
  EXPECT_TRUE(m_user.m_connectReasons.empty());
  Tick(CRtTimeValue(0.6));
  ASSERT_TRUE(m_user.m_signal.WaitFor([&] { return !m_user.m_connectReasons.empty(); }));
  EXPECT_EQ(std::vector<RtResult>{RT_ERROR_NETWORK_CONNECT_TIMEOUT}, m_user.m_connectReasons);
  EXPECT_TRUE(ClosedByPeer(fd));
}

TEST_F(RtConnRlbTcpClientTest, ResumesWithChannelAndTicketAndResendsWhatTheServerLacks) {
  int fd = Establish();
  Send("one");
  Send("two");
  ReadExactly(fd, 2 * 10);
  WriteAll(fd, Bytes(CRtConnRlbTcpPduAck(1)));  // the server has "one" only
  RunOn(m_network, [] {});
  ::shutdown(fd, SHUT_RDWR);

  int again = AcceptReconnect();
  ASSERT_GE(again, 0);
  Send("three");  // queued while the connection is down
  EXPECT_EQ(Bytes(CRtConnRlbTcpPduConnReq(0x1E, kChannel, 0, kTicket)), ReadExactly(again, 11));
  // The answer says that one reliable PDU has arrived, so "one" is not repeated. "two" takes 7 + 3
  // bytes and "three" 7 + 5, together 22.
  WriteAll(again, Bytes(CRtConnRlbTcpPduConnResp(RT_OK, kChannel, 1, kTicket)));
  EXPECT_EQ(DataBytes('G', 0, "two") + DataBytes('G', 0, "three"), ReadExactly(again, 22));
  EXPECT_TRUE(m_user.m_disconnectReasons.empty());
}

TEST_F(RtConnRlbTcpClientTest, ResumeRefusedAsBusyIsTriedAgainWithinTheDeadline) {
  int fd = Establish();
  ::shutdown(fd, SHUT_RDWR);
  int busy = AcceptReconnect();
  ASSERT_GE(busy, 0);
  ReadExactly(busy, 11);
  // A busy answer does not end the session: channel and ticket are kept, and the next attempt
  // sends the same request again.
  WriteAll(busy, Bytes(CRtConnRlbTcpPduConnResp(RT_ERROR_NETWORK_RESUME_BUSY, kChannel, 0, kTicket)));
  int again = AcceptReconnect();
  ASSERT_GE(again, 0);
  EXPECT_EQ(Bytes(CRtConnRlbTcpPduConnReq(0x1E, kChannel, 0, kTicket)), ReadExactly(again, 11));
  WriteAll(again, Bytes(CRtConnRlbTcpPduConnResp(RT_OK, kChannel, 0, kTicket)));
  Send("after");
  EXPECT_EQ(DataBytes('G', 0, "after"), ReadExactly(again, 12));
  EXPECT_TRUE(m_user.m_disconnectReasons.empty());
}

TEST_F(RtConnRlbTcpClientTest, NoResumeWithinTenSecondsOfTheBreakEndsWithItsCode) {
  int fd = Establish();
  m_listener.Close();  // every reconnection attempt is refused
  ::shutdown(fd, SHUT_RDWR);
  // 95 steps of 100 ms reach 9.5 s, still within the deadline; the next loop goes past 10 s. Small
  // steps let reconnection attempts run and fail in between.
  for (int i = 0; i < 95; ++i) Tick(CRtTimeValue(0, 100000));
  EXPECT_TRUE(m_user.m_disconnectReasons.empty());
  for (int i = 0; i < 10 && m_user.m_disconnectReasons.empty(); ++i) Tick(CRtTimeValue(0, 100000));
  ASSERT_TRUE(m_user.m_signal.WaitFor([&] { return !m_user.m_disconnectReasons.empty(); }));
  EXPECT_EQ(std::vector<RtResult>{RT_ERROR_NETWORK_RECONNECT_TIMEOUT}, m_user.m_disconnectReasons);
}

TEST_F(RtConnRlbTcpClientTest, HostileBytesEndTheConnectionWithInvalidPdu) {
  // The explicit size of 5 keeps the zero bytes, which would end a plain C string. The payload
  // length is little-endian, so 01 00 00 02 reads as 0x02000001, or 33554433.
  const std::string cases[] = {
      "Z",
      std::string("E\xFF\xFF\xFF\xFF", 5),  // a payload longer than anything is buffered for
      std::string("E\x01\x00\x00\x02", 5),  // 32 MiB and a byte: above the largest message sent
      Bytes(CRtConnRlbTcpPduConnReq(0x1E, 0, 0, 0)),  // a request sent to the client
  };
  for (const std::string& bytes : cases) {
    // One user serves all rounds, so the reason left by the previous round must go or the wait
    // below would end at once.
    m_user.m_disconnectReasons.clear();
    int fd = Establish();
    WriteAll(fd, bytes);
    ASSERT_TRUE(m_user.m_signal.WaitFor([&] { return !m_user.m_disconnectReasons.empty(); }));
    EXPECT_EQ(std::vector<RtResult>{RT_ERROR_NETWORK_INVALID_PDU}, m_user.m_disconnectReasons);
    EXPECT_TRUE(ClosedByPeer(fd));
  }
}

TEST_F(RtConnRlbTcpClientTest, UserClosingInsideOnReceiveStopsTheRestOfTheDelivery) {
  int fd = Establish();
  m_user.m_closeOnReceive = true;
  // One write puts all three messages in the stream together, so the later two can already be
  // buffered when the user closes inside the first callback. They must then be dropped, not
  // delivered.
  WriteAll(fd, DataBytes('G', 0, "first") + DataBytes('G', 0, "second") + DataBytes('G', 0, "third"));
  EXPECT_EQ("C", ReadExactly(fd, 1));
  EXPECT_TRUE(ClosedByPeer(fd));
  RunOn(m_network, [] {});
  EXPECT_EQ(std::vector<std::string>{"first"}, m_user.m_messages);
}

TEST_F(RtConnRlbTcpClientTest, IdleTimeoutFromThePeerBelowTheMinimumKeepsAOneSecondTick) {
  int fd = Establish();
  RunOn(m_network, [&] {
    uint32_t five = 5;
    m_user.Transport()->SetOption(RT_OPT_KEEPALIVE_INTERVAL, &five);
  });
  WriteAll(fd, Bytes(CRtConnRlbTcpPduIdleTimeout(0)));
  uint16_t interval = 0;
  // The PDU arrives asynchronously; a value other than the 5 set above shows that it has been
  // handled. A timeout of 0 gives an interval of 1, not 0.
  ASSERT_TRUE(WaitUntil([&] {
    RunOn(m_network, [&] { m_user.Transport()->GetOption(RT_OPT_KEEPALIVE_INTERVAL, &interval); });
    return interval != 5;
  }));
  EXPECT_EQ(1u, interval);
  // One tick later the client sends its keep-alive and its round-trip probe, and is not idle yet.
  Tick(CRtTimeValue(int64_t(1)));
  std::string sent = ReadExactly(fd, 3 + 5);
  EXPECT_EQ(Bytes(CRtConnRlbTcpPduAck(0)), sent.substr(0, 3));
  EXPECT_EQ('H', sent[3]);
  EXPECT_TRUE(m_user.m_disconnectReasons.empty());
}

TEST_F(RtConnRlbTcpClientTest, RoundTripProbesToggleWithoutAValueAndStopUntilToggledAgain) {
  int fd = Establish();
  // A null value flips the current state. Probes are on from the start, so this call turns them
  // off and the same call further down turns them on again.
  RunOn(m_network, [&] { EXPECT_EQ(RT_OK, m_user.Transport()->SetOption(RT_OPT_RTT_TOGGLE, nullptr)); });
  Tick(CRtTimeValue(int64_t(1)));
  Send("x");
  // The tick's keep-alive, then the message: no probe between them.
  EXPECT_EQ(Bytes(CRtConnRlbTcpPduAck(0)) + DataBytes('G', 0, "x"), ReadExactly(fd, 3 + 8));
  RunOn(m_network, [&] { EXPECT_EQ(RT_OK, m_user.Transport()->SetOption(RT_OPT_RTT_TOGGLE, nullptr)); });
  Tick(CRtTimeValue(int64_t(1)));
  EXPECT_EQ('H', ReadExactly(fd, 5)[0]);
}

TEST_F(RtConnRlbTcpClientTest, EmptyMessageHandedOverIsAcceptedAndFreed) {
  Establish();
  // Reads the count of destroyed blocks out of the statistics text. If the text does not match the
  // format, the result stays 0 and the comparison with before + 1 fails.
  auto destroyedBlocks = [] {
    unsigned constructed = 0;
    unsigned destroyed = 0;
    std::sscanf(CRtMessageBlock::GetBlockStatistics().c_str(), " [msgblock c-%u d-%u]", &constructed, &destroyed);
    return destroyed;
  };
  RunOn(m_network, [&] {
    CRtMessageBlock* empty = NewChain("");
    const unsigned before = destroyedBlocks();
    // Here the third argument is true and the chain goes to the connection, which must free it
    // although there is nothing to send. Both counts are read in one event, right around the call.
    EXPECT_EQ(RT_OK, m_user.Transport()->SendData(*empty, true, true, 2, true));
    EXPECT_EQ(before + 1, destroyedBlocks());
  });
}
