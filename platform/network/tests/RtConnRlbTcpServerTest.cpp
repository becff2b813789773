#include "platform/network/RtConnRlbTcpServer.h"

#include <gtest/gtest.h>

#include "LogTestSupport.h"
#include "RlbTcpTestSupport.h"
#include "RuntimeThreads.h"
#include "VirtualClock.h"
#include "platform/network/RtAcceptorTcp.h"
#include "platform/network/RtConnAcceptorT.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
using Acceptor = CConnAcceptorT<CRtConnRlbTcpServer>;

// The defaults look like a success, since result 0 means accepted; a request that got no answer is
// therefore marked by the test failure that Request adds, not by these values.
struct Response {
  uint32_t result = 0;
  uint16_t channel = 0;
  uint16_t ack = 0;
  uint32_t ticket = 0;
};

// A client played on a raw socket.
class RawClient {
 public:
  explicit RawClient(uint16_t aPort) {
    // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and cannot
    // be used in a constructor.
    EXPECT_TRUE(m_socket.Connect(aPort));
    BoundReads(m_socket.Fd());
  }
  int Fd() const { return m_socket.Fd(); }
  // Sends one request and blocks for the answer of 1 + 4 + 2 + 2 + 4 = 13 bytes: the tag 'B',
  // result, channel, ack and ticket. The default zeros ask for a new connection; a channel and
  // ticket from an earlier answer ask to resume that one.
  Response Request(uint16_t aConnType, uint16_t aChannel = 0, uint16_t aAck = 0, uint32_t aTicket = 0) {
    WriteAll(Fd(), Bytes(CRtConnRlbTcpPduConnReq(aConnType, aChannel, aAck, aTicket)));
    std::string bytes = ReadExactly(Fd(), 13);
    Response response;
    if (bytes.size() != 13 || bytes[0] != 'B') {
      ADD_FAILURE() << "no response";
      return response;
    }
    response.result = ReadU32(bytes, 1);
    response.channel = ReadU16(bytes, 5);
    response.ack = ReadU16(bytes, 7);
    response.ticket = ReadU32(bytes, 9);
    return response;
  }
  uint16_t LocalPort() const { return LoopbackPeer::LocalPort(m_socket.Fd()); }
  // Shuts both directions down but keeps the descriptor open, so the server sees the end of the
  // stream while this object stays valid until its destructor.
  void Break() { ::shutdown(m_socket.Fd(), SHUT_RDWR); }

 private:
  LoopbackPeer m_socket;
};

class RtConnRlbTcpServerTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    // The counter is read at the start and compared at the end, so failures counted before this
    // test are not blamed on it.
    m_assertsBefore = RtGetAssertFailedCount();
  }
  void TearDown() override {
    // The user's transports and the acceptor belong to the network thread, so they are let go
    // there, the connections before the listener.
    RunOn(m_network, [this] {
      m_user.ReleaseAll();
      if (m_acceptor) {
        m_acceptor->StopListen(RT_OK);
        m_acceptor->ReleaseReference();
      }
    });
    // Put-off deletions run before the comparison below, so that an assertion failing in a
    // destructor still counts for this test.
    RunDeferredDeletions({m_network});
    EXPECT_EQ(m_assertsBefore, RtGetAssertFailedCount());
  }

  void Listen(uint32_t aType = CRtConnectionManager::CTYPE_RELIABLE_TCP) {
    RunOn(m_network, [&] {
      // Kept as a raw pointer beside the acceptor because the port must be read from its socket:
      // listening on port 0 lets the system choose one.
      auto* base = new CRtAcceptorTcp;
      m_acceptor = new Acceptor(base, new CConnAcceptorSinkT<CRtConnRlbTcpServer>, aType, 3);
      m_acceptor->AddReference();
      ASSERT_EQ(RT_OK, m_acceptor->StartListen(&m_user, CRtInetAddr("127.0.0.1", 0)));
      m_port = LoopbackPeer::LocalPort(base->GetHandle());
    });
  }

  void Tick(const CRtTimeValue& aBy) {
    m_clock.Advance(aBy);
    // Two empty tasks give the network thread two turns: work set off by the advance, and work
    // that the first turn posts in its place, gets its chance before the test looks.
    RunOn(m_network, [] {});
    RunOn(m_network, [] {});
  }
  void Send(const std::string& aMessage) {
    RunOn(m_network, [&] {
      CRtMessageBlock* data = NewChain(aMessage);
      EXPECT_EQ(RT_OK, m_user.Transport()->SendData(*data));
      // The chain is still the caller's after SendData, so it is destroyed here whether or not the
      // send succeeded.
      data->DestroyChained();
    });
  }
  // Waits until the user's connection has lost its TCP transport.
  bool WaitForBreakNoticed() {
    // The sign is GetOption failing, not the value put in alive. The question is asked anew on the
    // network thread each time, because the break arrives through the socket at a moment the test
    // cannot know.
    return WaitUntil([&] {
      bool alive = false;
      RtResult rv = RT_OK;
      RunOn(m_network, [&] { rv = m_user.Transport()->GetOption(RT_OPT_TRANSPORT_IS_ALIVE, &alive); });
      return rv != RT_OK;
    });
  }
  bool WaitForConnections(size_t aCount) {
    // At least aCount, so that a connection reported before the wait began, or one more than
    // expected, does not make it hang.
    return m_user.m_signal.WaitFor([&] { return m_user.m_connectReasons.size() >= aCount; });
  }

  LogSandbox m_box;
  VirtualClock m_clock;
  CRtThread* m_network = nullptr;
  Acceptor* m_acceptor = nullptr;
  uint16_t m_port = 0;
  RecordingUser m_user;
  uint64_t m_assertsBefore = 0;
};

// What a ticket made from the client's address would have been.
uint32_t AddressTicket(uint16_t aPort) {
  const uint32_t address = 0x0100007F;  // 127.0.0.1 in network order, read little-endian
  // Swaps the port's bytes and cuts the result to 16 bits. Port 50000 is 0xC350 and becomes
  // 0x50C3, so the ticket would be 0x0100007F + 0x50C3 = 0x01005142.
  const uint16_t port = static_cast<uint16_t>(aPort >> 8 | aPort << 8);
  return address + port;
}
}  // namespace

TEST_F(RtConnRlbTcpServerTest, NewConnectionsGetChannelsInTurnAndRandomTicketsThenCarryMessages) {
  Listen();
  RawClient first(m_port), second(m_port), package(m_port);
  Response a = first.Request(0x1E);
  Response b = second.Request(0x1E);
  Response c = package.Request(0x06);
  EXPECT_EQ((std::vector<uint32_t>{0, 0, 0}), (std::vector<uint32_t>{a.result, b.result, c.result}));
  EXPECT_EQ(1u, a.channel);
  EXPECT_EQ(2u, b.channel);
  EXPECT_EQ(0u, c.channel);  // without reconnection it is not listed and cannot resume
  EXPECT_NE(0u, a.ticket);
  EXPECT_NE(a.ticket, b.ticket);
  EXPECT_NE(AddressTicket(first.LocalPort()), a.ticket);
  // The answer on a client's socket does not show that the user has been told yet, and
  // Transport(0) below needs that report.
  ASSERT_TRUE(WaitForConnections(3));

  uint32_t type = 0;
  RunOn(m_network, [&] { m_user.Transport(0)->GetOption(RT_OPT_TRANSPORT_TYPE, &type); });
  // The requested type sits in the upper 16 bits: 0x1E << 16 | 1 = 0x1E0001.
  EXPECT_EQ(0x1E0001u, type);
  WriteAll(first.Fd(), DataBytes('G', 0, "hello"));
  ASSERT_TRUE(m_user.m_signal.WaitFor([&] { return m_user.m_messages.size() == 1; }));
  EXPECT_EQ("hello", m_user.m_messages[0]);
  Send("back");
  // The ack is 1 because one message, "hello", has come from the client. Seven bytes go before the
  // payload, so "back" makes 7 + 4 = 11.
  EXPECT_EQ(DataBytes('G', 1, "back"), ReadExactly(first.Fd(), 11));
}

TEST_F(RtConnRlbTcpServerTest, RequestsTheAcceptorDoesNotAllowAreRefused) {
  Listen(CRtConnectionManager::CTYPE_PACKAGE_TCP);
  RawClient client(m_port);
  EXPECT_EQ(uint32_t(RT_ERROR_NETWORK_HANDSHAKE_FAILED), client.Request(0x1E).result);
  EXPECT_TRUE(ClosedByPeer(client.Fd()));
  // The type is allowed this time, but channel 4 with ticket 99 belongs to no connection, so the
  // refusal has another code.
  RawClient resume(m_port);
  EXPECT_EQ(uint32_t(RT_ERROR_NETWORK_CONNECTION_RESET), resume.Request(0x06, 4, 0, 99).result);
  // One more turn of the network thread, so that a report already under way would be recorded
  // before its absence is checked.
  RunOn(m_network, [] {});
  EXPECT_TRUE(m_user.m_connectReasons.empty());
}

TEST_F(RtConnRlbTcpServerTest, ResumeMovesTheNewTransportIntoTheUsersConnectionAndResends) {
  Listen();
  RawClient first(m_port);
  Response established = first.Request(0x1E);
  ASSERT_TRUE(WaitForConnections(1));
  Send("m1");
  Send("m2");
  // Reading both frames, 7 + 2 bytes apiece, shows that m1 and m2 had really gone out before the
  // break and were not still waiting.
  ReadExactly(first.Fd(), 2 * 9);
  first.Break();
  RunOn(m_network, [] {});
  Send("m3");  // queued while the client is away

  RawClient second(m_port);
  // Ack 1 owns up to the first message only, although the old socket read two. The server must
  // therefore send m2 again and then m3, which makes 2 * 9 = 18 bytes.
  Response resumed = second.Request(0x1E, established.channel, 1, established.ticket);
  EXPECT_EQ(0u, resumed.result);
  EXPECT_EQ(established.channel, resumed.channel);
  EXPECT_EQ(established.ticket, resumed.ticket);
  EXPECT_EQ(DataBytes('G', 0, "m2") + DataBytes('G', 0, "m3"), ReadExactly(second.Fd(), 18));
  WriteAll(second.Fd(), DataBytes('G', 2, "reply"));
  ASSERT_TRUE(m_user.m_signal.WaitFor([&] { return m_user.m_messages.size() == 1; }));
  // One connect report and no disconnect: the user does not notice that the transport below was
  // exchanged.
  EXPECT_EQ(1u, m_user.m_connectReasons.size());
  EXPECT_TRUE(m_user.m_disconnectReasons.empty());
}

TEST_F(RtConnRlbTcpServerTest, ResumeWithAWrongTicketIsRefusedAndTheRightOneStillWorks) {
  Listen();
  RawClient first(m_port);
  Response established = first.Request(0x1E);
  ASSERT_TRUE(WaitForConnections(1));
  // The break comes first so that the refusal can be due to the ticket and not to a connection
  // that still works.
  first.Break();
  RunOn(m_network, [] {});
  RawClient intruder(m_port);
  EXPECT_EQ(uint32_t(RT_ERROR_NETWORK_TICKET_MISMATCH),
            intruder.Request(0x1E, established.channel, 0, established.ticket + 1).result);
  EXPECT_TRUE(ClosedByPeer(intruder.Fd()));
  RawClient owner(m_port);
  EXPECT_EQ(0u, owner.Request(0x1E, established.channel, 0, established.ticket).result);
}

TEST_F(RtConnRlbTcpServerTest, ResumeOfAConnectionThatStillWorksIsRefused) {
  Listen();
  RawClient first(m_port);
  Response established = first.Request(0x1E);
  ASSERT_TRUE(WaitForConnections(1));
  // Channel and ticket are both right here, which leaves the live first connection as the reason
  // for the refusal.
  RawClient intruder(m_port);
  EXPECT_EQ(uint32_t(RT_ERROR_NETWORK_RESUME_BUSY),
            intruder.Request(0x1E, established.channel, 0, established.ticket).result);
  EXPECT_TRUE(ClosedByPeer(intruder.Fd()));
  WriteAll(first.Fd(), DataBytes('G', 0, "still mine"));
  ASSERT_TRUE(m_user.m_signal.WaitFor([&] { return m_user.m_messages.size() == 1; }));
  EXPECT_TRUE(m_user.m_disconnectReasons.empty());
}

TEST_F(RtConnRlbTcpServerTest, SilentConnectionsAndUnresumedOnesCloseAfterTenSeconds) {
  Listen();
  RawClient silent(m_port);
  RawClient first(m_port);
  Response established = first.Request(0x1E);
  ASSERT_TRUE(WaitForConnections(1));
  first.Break();
  // The wait for a resume starts when the server notices the break. Advancing the clock earlier
  // would start it at a later virtual time, and the steps below would not reach its end.
  ASSERT_TRUE(WaitForBreakNoticed());
  Tick(CRtTimeValue(9.5));
  EXPECT_TRUE(m_user.m_disconnectReasons.empty());
  // 9.5 + 0.6 = 10.1 seconds in all, just past the bound of ten that the first step stayed under.
  Tick(CRtTimeValue(0.6));
  EXPECT_TRUE(ClosedByPeer(silent.Fd()));
  ASSERT_TRUE(m_user.m_signal.WaitFor([&] { return !m_user.m_disconnectReasons.empty(); }));
  EXPECT_EQ(std::vector<RtResult>{RT_ERROR_NETWORK_CONNECT_TIMEOUT}, m_user.m_disconnectReasons);
  EXPECT_EQ(1u, m_user.m_connectReasons.size());  // the silent one was never reported

  // Even the right ticket is useless once the wait has run out, because the channel is no longer
  // listed.
  RawClient late(m_port);
  EXPECT_EQ(uint32_t(RT_ERROR_NETWORK_CONNECTION_RESET),
            late.Request(0x1E, established.channel, 0, established.ticket).result);
}

namespace {
// A listed server that records where and how often it hears that the list went away.
class ListedServer {
 public:
  explicit ListedServer(CRtThread* aThread) : m_thread(aThread) {}
  // Counts without ever deleting, so the servers can live on the test's stack and the test can
  // check that the list gave back what it took.
  uint32_t AddReference() { return ++m_references; }
  uint32_t ReleaseReference() { return --m_references; }
  CRtThread* GetBindThread() const { return m_thread; }
  IRtTransport* GetLowerTransport() const { return nullptr; }
  void OnDisconnect(RtResult aReason, IRtTransport*) {
    m_reason = aReason;
    m_heardOn = pthread_self();
    if (m_list) m_list->RemoveServer(m_channel);  // must not find the list locked
    // Raised last: the test waits on this atomic from another thread and may read the reason and
    // the thread once it sees the new count.
    m_calls.fetch_add(1);
  }

  CRtThread* m_thread;
  std::atomic<uint32_t> m_references{0};
  std::atomic<int> m_calls{0};
  RtResult m_reason = 0;
  pthread_t m_heardOn{};
  ServerListT<ListedServer>* m_list = nullptr;
  uint16_t m_channel = 0;
};
}  // namespace

TEST(RtConnServerListTest, ChannelsGoRoundTheRingAndServersLeftHearOnTheirOwnThread) {
  LogSandbox box;
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  CRtThread* here = nullptr;
  ASSERT_EQ(RT_OK, CRtThreadManager::CreateUserTaskThread(here));
  ListedServer local(here), remote(network);
  RunOn(here, [&] {
    // On the heap, so that the list can be destroyed at a chosen moment and on the thread that the
    // local server is bound to.
    auto* list = new ServerListT<ListedServer>;
    EXPECT_EQ(1u, list->AddServer(&local));
    EXPECT_EQ(2u, list->AddServer(&remote));
    list->RemoveServer(1);
    EXPECT_EQ(3u, list->AddServer(&local));  // freed channels wait until the scan comes round
    EXPECT_FALSE(list->GetServer(1));
    EXPECT_EQ(&remote, list->GetServer(2).Get());
    local.m_list = list;
    local.m_channel = 3;
    delete list;
  });
  EXPECT_EQ(1, local.m_calls.load());
  EXPECT_TRUE(pthread_equal(here->GetThreadId(), local.m_heardOn));
  // The remote server hears on the network thread, which runs on its own, so its call is waited
  // for while the local one is already done when RunOn returns.
  ASSERT_TRUE(WaitUntil([&] { return remote.m_calls.load() == 1; }));
  EXPECT_TRUE(pthread_equal(network->GetThreadId(), remote.m_heardOn));
  EXPECT_EQ(RT_ERROR_NETWORK_PEER_CLOSED, remote.m_reason);
  // The call is counted before the task that made it has ended; an empty turn lets that task
  // finish and drop its reference.
  RunOn(network, [] {});
  EXPECT_EQ(0u, remote.m_references.load());
  EXPECT_EQ(0u, local.m_references.load());
  here->Stop();
  here->Join();
  here->Destory(RT_OK);
}
